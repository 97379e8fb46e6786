# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of the desktop entry and the metainfo as built, one per test:

  metadata_checks.py entry     DESKTOP_FILE
  metadata_checks.py metainfo  METAINFO_FILE
  metadata_checks.py ids       METAINFO_FILE DESKTOP_FILE APP_ID
  metadata_checks.py release   METAINFO_FILE CHANGELOG MANPAGE NEWS VERSION
"""

import configparser
import email.utils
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


def news_releases(news):
    """NEWS.md's dated releases as a reader sees them, newest first:
    (version, date, [item, ...]), each item's lines joined by a space."""
    releases = []
    with open(news, encoding="utf-8") as f:
        for line in f.read().splitlines():
            heading = re.fullmatch(r"## (\d+\.\d+\.\d+) \((\d{4}-\d\d-\d\d)\)", line)
            if heading:
                releases.append((heading.group(1), heading.group(2), []))
            elif line.startswith("#"):
                releases.append(None)
            elif releases and releases[-1] and line.startswith("- "):
                releases[-1][2].append(line[2:].strip())
            elif releases and releases[-1] and line.startswith("  ") and releases[-1][2]:
                releases[-1][2][-1] += " " + line.strip()
    return [r for r in releases if r]


def words(text):
    return " ".join(text.split())


def check_release(metainfo, changelog, manpage, news, version):
    """The release being built is NEWS.md's newest dated one, and the
    metainfo, Debian's changelog and the manual page say so with its date
    and items: software centres show the metainfo's newest release as the one
    installed, Debian's changelog names the package's version, and a reader
    of NEWS.md expects what they read there in each."""
    releases = news_releases(news)
    if not releases:
        return ["NEWS.md lists no dated release"]
    newest, date, items = releases[0]
    problems = []
    if newest != version:
        problems.append(f"NEWS.md's newest release is {newest}, the build is {version}")

    listed = ET.parse(metainfo).getroot().findall("releases/release")
    said = [(r.get("version"), r.get("date"),
             [words("".join(li.itertext())) for li in r.findall("description/ul/li")]) for r in listed]
    want = [(v, d, [words(i) for i in its]) for v, d, its in releases]
    if said != want:
        problems.append(f"the metainfo's releases {said} are not NEWS.md's {want}")

    with open(changelog, encoding="utf-8") as f:
        text = f.read()
    top = re.match(r"orvenna \((\S+)\) \S+; urgency=\w+\n\n((?:  \* .*\n(?:    .*\n)*)+)\n -- (.+>)  (.+)\n",
                   text)
    if not top:
        problems.append(f"the changelog's newest entry is not in Debian's form:\n{text[:400]}")
    else:
        if not re.fullmatch(re.escape(version) + r"(\+deb\d+)?", top.group(1)):
            problems.append(f"the changelog's newest entry is {top.group(1)}, the build is {version}")
        entries = [words(e) for e in re.split(r"^  \* ", top.group(2), flags=re.M) if e.strip()]
        if entries != [words(i) for i in items]:
            problems.append(f"the changelog's newest entry says {entries}, NEWS.md {items}")
        when = email.utils.parsedate_to_datetime(top.group(4))
        if when.date().isoformat() != date:
            problems.append(f"the changelog's newest entry is dated {top.group(4)}, NEWS.md {date}")

    with open(manpage, encoding="utf-8") as f:
        th = next((line for line in f if line.startswith(".TH ")), "")
    if f'"{date}"' not in th or f'"Orvenna {version}"' not in th:
        problems.append(f"the manual page's heading {th.strip()!r} lacks the date {date} or version {version}")
    return problems


def main():
    return run({"entry": (check_entry, 1), "metainfo": (check_metainfo, 1), "ids": (check_ids, 3),
                "release": (check_release, 5)}, __doc__)


if __name__ == "__main__":
    sys.exit(main())
