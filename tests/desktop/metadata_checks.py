# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of the desktop entry and the metainfo as built, one per test:

  metadata_checks.py entry    DESKTOP_FILE
  metadata_checks.py release  METAINFO_FILE VERSION CHANGELOG
"""

import re
import subprocess
import sys

from checks import run
import xml.etree.ElementTree as ET


def check_entry(path):
    """desktop-file-validate finds nothing to say: it exits 0 on warnings
    and hints, which menus may still trip over."""
    result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True,
                            timeout=30)
    problems = []
    if result.returncode != 0:
        problems.append(f"desktop-file-validate exited with status {result.returncode}")
    said = (result.stdout + result.stderr).strip()
    if said:
        problems.append(said)
    return problems


def check_release(path, version, changelog):
    """The newest release listed is the version being built, in the
    metainfo and in the package's changelog: software centres show it as
    the one installed, and Debian's changelog names the package's version."""
    releases = ET.parse(path).getroot().findall("releases/release")
    if not releases:
        return ["no release listed"]
    # AppStream lists the newest first.
    newest = releases[0]
    problems = []
    if newest.get("version") != version:
        problems.append(f"newest release is {newest.get('version')}, the build is {version}")
    if not newest.get("date"):
        problems.append(f"release {newest.get('version')} has no date")
    with open(changelog, encoding="utf-8") as f:
        top = re.match(r"orvenna \((\S+)\) ", f.readline())
    if not top or top.group(1) != version:
        problems.append(f"the changelog's newest entry is {top and top.group(1)}, the build is {version}")
    return problems


def main():
    return run({"entry": (check_entry, 1), "release": (check_release, 3)}, __doc__)


if __name__ == "__main__":
    sys.exit(main())
