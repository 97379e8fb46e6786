# SPDX-License-Identifier: GPL-3.0-or-later
# What the notices of a statically linked Orvenna share, the Windows exe
# (packaging/windows/notices.py) and the web site's wasm file
# (packaging/web/notices.py): reading Qt's attribution files, Debian's
# package versions, the licence texts at the end, and the written offer.
import glob
import json
import os
import re
import subprocess
import sys

WRITTEN_OFFER = (
    "Written offer: for three years from the day you received this program, and for as long as "
    "we offer spare parts or support for it, the Orvenna team will give anyone who asks the "
    "complete corresponding source code of this program and of everything above, on a medium "
    "customarily used for software interchange, for no more than the cost of making the copy. "
    "Ask through the repository this program came from.\n")


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().rstrip() + "\n"



def copyright_of(path, command):
    """A Debian copyright file's text; the script stops, naming command
    (the ./dev command that installs its package), where it is missing."""
    if not os.path.exists(path):
        sys.exit(f"notices: {path} is missing: {command} installs the package it comes with")
    return read(path)


def licence_paragraphs(text, names):
    """The stand-alone licence paragraphs of a Debian copyright file named
    names, as they stand there."""
    paragraphs = text.split("\n\n")
    return "\n\n".join(p.strip("\n") for p in paragraphs
                       if p.startswith("License: ") and p.split("\n")[0][len("License: "):].strip() in names) + "\n"

def dpkg_version(package):
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True,
                              capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def dpkg_source(package):
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${source:Package} ${source:Version}", package], check=True,
                             capture_output=True, text=True).stdout.strip()
        return out or package
    except (OSError, subprocess.CalledProcessError):
        return package


def built_commit(project, commit=""):
    """The commit built: commit where given (a source tarball, where git
    cannot tell), else git's HEAD, else ''."""
    try:
        return commit or subprocess.run(["git", "-c", "safe.directory=*", "-C", project, "rev-parse", "HEAD"],
                                        check=True, capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return ""


def built_from(package, source):
    """A library built from Debian's source package package, as a source
    offer says it: source is what the build unpacked, the package's .dsc
    or, where the mirror had none, its upstream tarball."""
    return (f"Debian's source package {package} ({source})"
            + (", its upstream tarball built without Debian's packaging patches: the mirror it was fetched "
               "from held the tarball but not the .dsc of the newest revision.\n" if ".orig.tar" in source
               else ", with Debian's patches.\n"))


def attributions(notices):
    """Qt's third-party parts, from the attribution files kept under notices
    as they lie in Qt's sources (most under src/, a few under util/)."""
    found = []
    for path in sorted(glob.glob(os.path.join(notices, "**", "qt_attribution.json"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            data = json.loads(f.read(), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])
            texts = []
            for name in files:
                full = os.path.normpath(os.path.join(os.path.dirname(path), name))
                if os.path.exists(full):
                    texts.append(read(full))
            copyright = entry.get("Copyright", "")
            if isinstance(copyright, list):
                copyright = "\n".join(copyright)
            found.append({"name": entry.get("Name", "?"), "licence": entry.get("License", ""),
                          "id": entry.get("LicenseId", ""), "copyright": copyright,
                          "version": entry.get("Version", ""), "texts": texts})
    return found


def spdx_ids(expression):
    return [t for t in re.split(r"[\s()]+", expression) if t and t not in ("AND", "OR", "WITH")]


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def third_party(w, notices):
    """Writes through w a paragraph for each third-party part that Qt
    compiles in, from the attribution files under notices, with its licence
    text where the part carries one; returns the SPDX ids of the licences
    whose texts the parts name without carrying them."""
    wanted = []
    for part in attributions(notices):
        version_said = f" {part['version']}" if part["version"] else ""
        w(f"-- {part['name']}{version_said}\n   Licence: {part['licence'] or part['id']}\n")
        if part["copyright"]:
            w("   " + part["copyright"].replace("\n", "\n   ") + "\n")
        if part["texts"]:
            for text in part["texts"]:
                w(text)
        else:
            wanted += spdx_ids(part["id"])
    return wanted


def licence_texts(w, licences, idents):
    """Writes through w the text of each licence of idents (SPDX ids) that
    the folder licences holds as <id>.txt, once each, in that order."""
    w("== Licence texts\n")
    done = set()
    for ident in idents:
        path = os.path.join(licences, f"{ident}.txt")
        if ident in done or not os.path.exists(path):
            continue
        done.add(ident)
        w(f"-- {ident}\n")
        w(read(path))
