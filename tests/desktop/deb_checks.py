# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package, made with cpack from the build, and checks of it:

  deb_checks.py build   BUILD_DIR OUT_DIR   makes OUT_DIR/*.deb, unpacks it to OUT_DIR/root
  deb_checks.py control OUT_DIR VERSION     checks the control fields
  deb_checks.py files   OUT_DIR BUILD_DIR   checks the files it carries

cmake and cpack are named by $CMAKE_COMMAND and $CPACK_COMMAND.
"""

import glob
import os
import re
import shutil
import subprocess
import sys

from checks import run
import tempfile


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


def control(out, version):
    """The control fields: what apt and the archive go by."""
    deb = the_deb(out)
    fields = {}
    text = subprocess.run(["dpkg-deb", "-f", deb], check=True, capture_output=True,
                          text=True).stdout
    for m in re.finditer(r"^([A-Za-z-]+): ?(.*(?:\n .*)*)", text, re.M):
        fields[m.group(1)] = m.group(2)
    arch = subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True,
                          text=True).stdout.strip()

    # field, what it must be or hold, and the fault a mismatch shows
    equal = [
        ("Package", "orvenna", "the package has another name"),
        ("Version", version, "the package does not carry the project's version"),
        ("Section", "games", "the package is filed outside games"),
        ("Architecture", arch, "the package is not for this machine's architecture"),
    ]
    # Libraries dpkg-shlibdeps must have found, and the platform plugins it
    # cannot see: without qt6-qpa-plugins Qt aborts on X11 before a window shows.
    holds = [
        ("Depends", {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6"},
         "dpkg-shlibdeps did not run or missed a library"),
        ("Depends", {"qt6-qpa-plugins"}, "the X11 platform plugin is not pulled in"),
        ("Recommends", {"qt6-wayland"}, "the Wayland platform plugin is not suggested"),
    ]
    problems = []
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


def files(out, build_dir):
    """The package holds what `cmake --install` installs, under /usr, with
    the program stripped of its debugging symbols."""
    root = os.path.join(out, "root")
    in_deb = set()
    for top, _, names in os.walk(root):
        for n in names:
            in_deb.add(os.path.relpath(os.path.join(top, n), root))
    with tempfile.TemporaryDirectory(prefix="orvenna-install-") as prefix:
        subprocess.run([os.environ["CMAKE_COMMAND"], "--install", build_dir, "--prefix", prefix],
                       check=True, stdout=subprocess.DEVNULL)
        installed = set()
        for top, _, names in os.walk(prefix):
            for n in names:
                installed.add(os.path.join("usr", os.path.relpath(os.path.join(top, n), prefix)))
    problems = [f"not in the package: /{f}" for f in sorted(installed - in_deb)]
    problems += [f"in the package only: /{f}" for f in sorted(in_deb - installed)]

    sections = subprocess.run(["readelf", "-S", "-W", os.path.join(root, "usr/bin/orvenna")],
                              check=True, capture_output=True, text=True).stdout
    if ".debug_info" in sections or ".symtab" in sections:
        problems.append("usr/bin/orvenna is not stripped")
    return problems


def main():
    return run({"build": (build, 2), "control": (control, 2), "files": (files, 2)}, __doc__)


if __name__ == "__main__":
    sys.exit(main())
