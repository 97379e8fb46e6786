# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of the desktop entry and the metainfo as built, one per test:

  metadata_checks.py entry     DESKTOP_FILE
  metadata_checks.py metainfo  METAINFO_FILE
  metadata_checks.py ids       METAINFO_FILE DESKTOP_FILE APP_ID
  metadata_checks.py release   METAINFO_FILE VERSION CHANGELOG
"""

import configparser
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

from checks import run

# The first release's component ID; the desktop file and the icon had it too.
FIRST_APP_ID = "io.github.orvenna.Orvenna"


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


# What appstreamcli may say of the metainfo, each for its reason; anything
# else it says, pedantic hints included, fails.
#  - url-homepage-missing: the project has no homepage, and no address is
#    made up for one. AppStream's metainfo format makes <url> optional (a
#    component must have an id, a name and a summary); AppStream 1.0 warns
#    of a missing homepage, and its validator lets exactly this tag be lowered to
#    info "in case a component really doesn't have an active homepage".
#    AppStream 0.16 (Debian 12) does not look for one.
#  - unknown-tag developer: AppStream 0.16 predates the <developer> block
#    that 1.0 asks for in place of <developer_name>; it says so as info and
#    passes.
ACCEPTED = {("I", "url-homepage-missing", ""), ("I", "unknown-tag", "developer")}
DEMOTED = "url-homepage-missing"


def validate(path, extra):
    return subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", "--explain",
                           *extra, path], capture_output=True, text=True, timeout=60)


def check_metainfo(path):
    """appstreamcli validates the metainfo with no error or warning, and
    says nothing but what is accepted above."""
    # The homepage's warning is lowered where this appstreamcli knows it.
    result = validate(path, [f"--override={DEMOTED}=info"])
    if "not recognized" in result.stdout + result.stderr:
        result = validate(path, [])
    said = result.stdout + result.stderr
    print(said)
    problems = []
    if result.returncode != 0:
        problems.append(f"appstreamcli validate exited with status {result.returncode}")
    for m in re.finditer(r"^([EWIP]): [^:\s]+:[^:\s]*: (\S+)(?: (.*))?$", said, re.M):
        if (m.group(1), m.group(2), m.group(3) or "") not in ACCEPTED:
            problems.append(f"appstreamcli says: {m.group(0)}")
    return problems


def check_ids(metainfo, desktop, app_id):
    """One lower-case component ID names the metainfo, the desktop file
    (the launchable) and the icon; the component replaces the first
    release's ID, which had a capital letter."""
    meta = ET.parse(metainfo).getroot()
    problems = []
    if meta.findtext("id") != app_id:
        problems.append(f"metainfo id is {meta.findtext('id')!r}, not {app_id!r}")
    if app_id != app_id.lower():
        problems.append(f"{app_id} has capital letters")
    if os.path.basename(metainfo) != f"{app_id}.metainfo.xml":
        problems.append(f"the metainfo is named {os.path.basename(metainfo)}")
    if os.path.basename(desktop) != f"{app_id}.desktop":
        problems.append(f"the desktop file is named {os.path.basename(desktop)}")
    if meta.findtext("launchable[@type='desktop-id']") != f"{app_id}.desktop":
        problems.append(f"launchable is {meta.findtext('launchable')!r}, not {app_id}.desktop")
    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str
    entry.read(desktop, encoding="utf-8")
    if entry["Desktop Entry"].get("Icon") != app_id:
        problems.append(f"Icon={entry['Desktop Entry'].get('Icon')}, not {app_id}")
    replaced = [e.text for e in meta.iterfind("replaces/id")]
    if FIRST_APP_ID not in replaced:
        problems.append(f"the component does not replace {FIRST_APP_ID} (replaces: {replaced})")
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
    return run({"entry": (check_entry, 1), "metainfo": (check_metainfo, 1), "ids": (check_ids, 3),
                "release": (check_release, 3)}, __doc__)


if __name__ == "__main__":
    sys.exit(main())
