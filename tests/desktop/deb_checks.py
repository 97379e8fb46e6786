# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package, made with cpack from the build, and checks of it:

  deb_checks.py build   BUILD_DIR OUT_DIR   makes OUT_DIR/*.deb, unpacks it to OUT_DIR/root
  deb_checks.py control OUT_DIR VERSION     checks the control fields (the version: VERSION+debNN)
  deb_checks.py depends OUT_DIR             checks Depends against the libraries the program links
  deb_checks.py files   OUT_DIR BUILD_DIR   checks the files it carries
  deb_checks.py layout  OUT_DIR APP_ID      checks that entry, manual page and program agree
  deb_checks.py lintian OUT_DIR             runs lintian on it

cmake and cpack are named by $CMAKE_COMMAND and $CPACK_COMMAND.
"""

import configparser
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from checks import files_under, run

# Where Debian puts a game, and the PATH a Debian user's session starts with
# (/etc/profile), in which a desktop entry's Exec is looked up.
PROGRAM = "usr/games/orvenna"
DEBIAN_USER_PATH = ("usr/local/bin", "usr/bin", "bin", "usr/local/games", "usr/games")


def build(build_dir, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    # -B keeps cpack's staging tree and the package out of the build directory.
    result = subprocess.run([os.environ["CPACK_COMMAND"], "-G", "DEB",
                             "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", out],
                            capture_output=True, text=True, timeout=300)
    print(result.stdout + result.stderr)
    if result.returncode != 0:
        return [f"cpack exited with status {result.returncode}"]
    debs = glob.glob(os.path.join(out, "*.deb"))
    if len(debs) != 1:
        return [f"cpack made {len(debs)} packages, not one"]
    subprocess.run(["dpkg-deb", "-x", debs[0], os.path.join(out, "root")], check=True)
    return []


def the_deb(out):
    debs = glob.glob(os.path.join(out, "*.deb"))
    if len(debs) != 1:
        raise SystemExit(f"expected one package in {out}, found {len(debs)}")
    return debs[0]


def relation_names(value):
    """Package names of a Depends-style field, versions and alternatives aside."""
    names = set()
    for clause in value.split(","):
        for alternative in clause.split("|"):
            name = re.match(r"\s*([a-z0-9][a-z0-9+.-]*)", alternative)
            if name:
                names.add(name.group(1))
    return names


def relations(value):
    """The clauses of a Depends-style field, spaces made uniform."""
    return {" ".join(c.split()) for c in value.split(",") if c.strip()}


def control_fields(deb):
    text = subprocess.run(["dpkg-deb", "-f", deb], check=True, capture_output=True,
                          text=True).stdout
    return text, {m.group(1): m.group(2)
                  for m in re.finditer(r"^([A-Za-z-]+): ?(.*(?:\n .*)*)", text, re.M)}


def debian_release_suffix():
    """What a package built on this Debian release adds to the version,
    +deb12 on Debian 12: a package of the same version built on 12 and on 13
    has a name and a version of its own."""
    about = {}
    with open("/etc/os-release", encoding="utf-8") as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            about[key] = value.strip('"')
    if about.get("ID") == "debian" and about.get("VERSION_ID", "").isdigit():
        return f"+deb{about['VERSION_ID']}"
    return ""


def control(out, version):
    """The control fields: what apt and the archive go by."""
    deb = the_deb(out)
    text, fields = control_fields(deb)
    arch = subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True,
                          text=True).stdout.strip()
    version = f"{version}{debian_release_suffix()}"

    # field, what it must be or hold, and the fault a mismatch shows
    equal = [
        ("Package", "orvenna", "the package has another name"),
        ("Version", version, "the package does not carry the project's version"),
        ("Section", "games", "the package is filed outside games"),
        ("Architecture", arch, "the package is not for this machine's architecture"),
    ]
    # The platform plugins no linker sees (the libraries are the depends
    # check's): without qt6-qpa-plugins Qt aborts on X11 before a window shows.
    holds = [
        ("Depends", {"qt6-qpa-plugins"}, "the X11 platform plugin is not pulled in"),
        ("Recommends", {"qt6-wayland"}, "the Wayland platform plugin is not suggested"),
    ]
    problems = []
    # Guards against a Debian 12 and a Debian 13 package of one version
    # taking the same file name in one folder of downloads.
    if os.path.basename(deb) != f"orvenna_{version}_{arch}.deb":
        problems.append(f"the package is named {os.path.basename(deb)}, want orvenna_{version}_{arch}.deb")
    for field, want, fault in equal:
        if fields.get(field) != want:
            problems.append(f"{field}: {fields.get(field)!r}, want {want!r}: {fault}")
    for field, want, fault in holds:
        missing = want - relation_names(fields.get(field, ""))
        if missing:
            problems.append(f"{field} lacks {', '.join(sorted(missing))}: {fault}")
    if not re.fullmatch(r".+ <[^@<>\s]+@[^@<>\s]+>", fields.get("Maintainer", "")):
        problems.append(f"Maintainer {fields.get('Maintainer')!r} is not 'Name <address>'")
    if not fields.get("Description", "").count("\n"):
        problems.append("Description has no long text")
    print(text)
    return problems


def owner(path):
    """The installed package that holds the file at path: with /lib merged
    into /usr/lib, dpkg knows some libraries under one name and the loader
    under the other."""
    candidates = [path, os.path.realpath(path)]
    candidates += [c[len("/usr"):] if c.startswith("/usr/") else "/usr" + c for c in list(candidates)]
    for candidate in candidates:
        result = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        for line in result.stdout.splitlines():
            if not line.startswith("diversion ") and line.endswith(": " + candidate):
                return line.split(":")[0]
    return None


def depends(out):
    """Depends is what dpkg-shlibdeps derives from the packaged program, on
    this release (libqt6core6 on Debian 12, libqt6core6t64 on Debian 13), and
    names the package of every library the program links."""
    deb = the_deb(out)
    program = os.path.join(out, "root", PROGRAM)
    _, fields = control_fields(deb)
    have = relations(fields.get("Depends", ""))
    problems = []

    # dpkg-shlibdeps wants a source package around the program it reads.
    with tempfile.TemporaryDirectory(prefix="orvenna-shlibs-") as source:
        os.makedirs(os.path.join(source, "debian"))
        with open(os.path.join(source, "debian", "control"), "w") as f:
            f.write("Source: orvenna\n\nPackage: orvenna\nArchitecture: any\n")
        result = subprocess.run(["dpkg-shlibdeps", "-O", program], cwd=source,
                                capture_output=True, text=True, timeout=60)
    derived = re.search(r"^shlibs:Depends=(.*)$", result.stdout, re.M)
    if result.returncode != 0 or not derived:
        return [f"dpkg-shlibdeps failed, status {result.returncode}:\n{result.stderr}"]
    print("dpkg-shlibdeps derives: " + derived.group(1))
    for clause in sorted(relations(derived.group(1)) - have):
        problems.append(f"Depends lacks {clause!r}, which dpkg-shlibdeps derives: "
                        "it did not run for the package, or ran on something else")

    # Independently of dpkg-shlibdeps: each library the program names, the
    # package that has it on this machine.
    dynamic = subprocess.run(["readelf", "-d", "-W", program], check=True, capture_output=True,
                             text=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+)\]", dynamic)
    loaded = dict(re.findall(r"^\s*(\S+) => (/\S+)", subprocess.run(
        ["ldd", program], check=True, capture_output=True, text=True).stdout, re.M))
    names = relation_names(fields.get("Depends", ""))
    for soname in needed:
        package = owner(loaded[soname]) if soname in loaded else None
        if package is None:
            problems.append(f"no installed package has {soname}, which the program links")
        elif package.split(":")[0] not in names:
            problems.append(f"Depends does not name {package}, which has {soname}")
    return problems


def files(out, build_dir):
    """The package holds what `cmake --install` installs, under /usr, with
    the program stripped of its debugging symbols."""
    root = os.path.join(out, "root")
    in_deb = files_under(root)
    with tempfile.TemporaryDirectory(prefix="orvenna-install-") as prefix:
        subprocess.run([os.environ["CMAKE_COMMAND"], "--install", build_dir, "--prefix", prefix],
                       check=True, stdout=subprocess.DEVNULL)
        installed = {os.path.join("usr", f) for f in files_under(prefix)}
    problems = [f"not in the package: /{f}" for f in sorted(installed - in_deb)]
    problems += [f"in the package only: /{f}" for f in sorted(in_deb - installed)]

    sections = subprocess.run(["readelf", "-S", "-W", os.path.join(root, PROGRAM)],
                              check=True, capture_output=True, text=True).stdout
    if ".debug_info" in sections or ".symtab" in sections:
        problems.append(f"{PROGRAM} is not stripped")
    return problems


def layout(out, app_id):
    """Debian's game layout, with every file that names the program agreeing:
    the program in /usr/games, which is what a Debian user's PATH finds for
    the entry's Exec and the metainfo's binary, and where the manual page
    says it is."""
    root = os.path.join(out, "root")
    problems = []
    if not os.access(os.path.join(root, PROGRAM), os.X_OK):
        problems.append(f"no program at /{PROGRAM}")

    def found(name):
        for folder in DEBIAN_USER_PATH:
            if os.access(os.path.join(root, folder, name), os.X_OK):
                return f"{folder}/{name}"
        return None

    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str
    entry.read(os.path.join(root, f"usr/share/applications/{app_id}.desktop"), encoding="utf-8")
    exec_line = entry["Desktop Entry"].get("Exec", "") if entry.has_section("Desktop Entry") else ""
    command = exec_line.split()[0] if exec_line.split() else ""
    program = command.lstrip("/") if command.startswith("/") else found(command)
    if program != PROGRAM:
        problems.append(f"Exec={exec_line} starts {program}, not /{PROGRAM}")

    meta = ET.parse(os.path.join(root, f"usr/share/metainfo/{app_id}.metainfo.xml")).getroot()
    for binary in meta.iterfind("provides/binary"):
        if found(binary.text) != PROGRAM:
            problems.append(f"metainfo provides binary {binary.text!r}, found at {found(binary.text)}")

    page = subprocess.run(["man", "-l", os.path.join(root, "usr/share/man/man6/orvenna.6.gz")],
                          env={"PATH": "/usr/bin:/bin", "LC_ALL": "C", "MANWIDTH": "200",
                               "MANPAGER": "cat", "PAGER": "cat", "HOME": root},
                          capture_output=True, text=True, errors="replace", timeout=30).stdout
    files_section = page.split("\nFILES\n", 1)[1] if "\nFILES\n" in page else ""
    if not re.search(rf"^\s+/{re.escape(PROGRAM)}$", files_section, re.M):
        problems.append(f"the manual page's FILES does not name /{PROGRAM}")
    if not re.search(rf"^\s+/usr/share/applications/{re.escape(app_id)}\.desktop$", files_section, re.M):
        problems.append(f"the manual page's FILES does not name the entry {app_id}.desktop")
    return problems


# What lintian may say: informational tags and notes only. Errors,
# warnings, pedantic and experimental tags fail, and so does any override
# but the package's own for AppStream's missing-homepage warning, which
# stands only while that is all appstreamcli finds.
LINTIAN_ALLOWED = {"I", "N"}
OVERRIDDEN = "appstream-metadata-validation-failed"
HOMEPAGE = "url-homepage-missing"


def lintian(out):
    """lintian --pedantic finds nothing above informational in the package."""
    result = subprocess.run(["lintian", "--pedantic", "--display-info", "--display-experimental",
                             "--show-overrides", "--fail-on", "none", the_deb(out)],
                            capture_output=True, text=True, timeout=300)
    print(result.stdout + result.stderr)
    if result.returncode != 0:
        return [f"lintian exited with status {result.returncode}"]
    problems = []
    for line in result.stdout.splitlines():
        kind = line[:2].rstrip(":")
        if not line.strip() or kind in LINTIAN_ALLOWED:
            continue
        if kind == "O" and line.startswith(f"O: orvenna: {OVERRIDDEN} "):
            problems += appstream_tree(os.path.join(out, "root"))
            continue
        problems.append(line)
    return problems


def appstream_tree(root):
    """What lintian's AppStream check runs on the package: it must find
    nothing worse than info but the missing homepage."""
    result = subprocess.run(["appstreamcli", "validate-tree", "--format=yaml", "--no-net", root],
                            capture_output=True, text=True, timeout=60)
    issues = re.findall(r"^- tag: (\S+)\n\s+severity: (\S+)", result.stdout, re.M)
    print("appstreamcli validate-tree finds: " + (", ".join(f"{t} ({s})" for t, s in issues) or "nothing"))
    return [f"lintian's {OVERRIDDEN} is overridden, but appstreamcli also finds {tag} ({severity})"
            for tag, severity in issues
            if severity not in ("info", "pedantic") and tag != HOMEPAGE]


def main():
    return run({"build": (build, 2), "control": (control, 2), "depends": (depends, 1),
                "files": (files, 2), "layout": (layout, 2), "lintian": (lintian, 1)}, __doc__)


if __name__ == "__main__":
    sys.exit(main())
