# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of what `cmake --install` puts in a prefix, one per test:

  install_checks.py tree    BUILD_DIR APP_ID
  install_checks.py links   BUILD_DIR APP_ID
  install_checks.py manpage BUILD_DIR APP_ID
  install_checks.py upgrade BUILD_DIR APP_ID

Each installs the build into a fresh temporary prefix first (upgrade: one
that holds the first release's install), with the cmake named by
$CMAKE_COMMAND.
"""

import configparser
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from PIL import Image

from checks import files_under

# Sizes desktops look up most; each must be a real picture of that size, not
# one scaled picture under several names.
ICON_SIZES = (48, 64, 128, 256)
# A game goes in games/ under the prefix, as Debian's policy has it.
PROGRAM = "games/orvenna"
# The first release's component ID, with its capital letter, and where it
# put the program.
FIRST_APP_ID = "io.github.orvenna.Orvenna"
FIRST_PROGRAM = "bin/orvenna"


def install(build_dir, prefix):
    subprocess.run([os.environ["CMAKE_COMMAND"], "--install", build_dir, "--prefix", prefix],
                   check=True, stdout=subprocess.DEVNULL)


def desktop_files(app_id):
    """What carries the component ID in its name."""
    files = {
        f"share/applications/{app_id}.desktop",
        f"share/metainfo/{app_id}.metainfo.xml",
        f"share/icons/hicolor/scalable/apps/{app_id}.svg",
    }
    return files | {f"share/icons/hicolor/{n}x{n}/apps/{app_id}.png" for n in ICON_SIZES}


def expected_files(app_id):
    return desktop_files(app_id) | {
        PROGRAM,
        "share/man/man6/orvenna.6.gz",
        "share/doc/orvenna/copyright",
        "share/doc/orvenna/changelog.gz",
    }


def homepage_warned(metainfo):
    """Whether this machine's appstreamcli warns that the metainfo names no
    homepage (AppStream 1.0 does, 0.16 does not look): then the package
    carries lintian's override for that warning."""
    result = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo],
                            capture_output=True, text=True, timeout=60)
    return "url-homepage-missing" in result.stdout + result.stderr


def check_tree(prefix, app_id):
    """Every file lands where desktops and man look for it, and no other."""
    problems = []
    want = expected_files(app_id)
    if homepage_warned(os.path.join(prefix, f"share/metainfo/{app_id}.metainfo.xml")):
        want.add("share/lintian/overrides/orvenna")
    got = files_under(prefix)
    problems += [f"missing: {f}" for f in sorted(want - got)]
    problems += [f"not expected: {f}" for f in sorted(got - want)]
    program = os.path.join(prefix, PROGRAM)
    if os.path.exists(program) and not os.access(program, os.X_OK):
        problems.append(f"{PROGRAM} is not executable")
    for n in ICON_SIZES:
        path = os.path.join(prefix, f"share/icons/hicolor/{n}x{n}/apps/{app_id}.png")
        if os.path.exists(path):
            with Image.open(path) as icon:
                if icon.size != (n, n):
                    problems.append(f"{n}x{n} icon is {icon.size[0]}x{icon.size[1]}")
    svg = os.path.join(prefix, f"share/icons/hicolor/scalable/apps/{app_id}.svg")
    if os.path.exists(svg) and not ET.parse(svg).getroot().tag.endswith("svg"):
        problems.append("the scalable icon is not SVG")
    return problems


def check_links(prefix, app_id):
    """The desktop entry and the metainfo name the program, icon and entry
    that the install put in place: a renamed one leaves a blank menu item."""
    problems = []
    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str
    entry.read(os.path.join(prefix, f"share/applications/{app_id}.desktop"), encoding="utf-8")
    group = entry["Desktop Entry"]
    # Looked up on the PATH, which holds the prefix's games/ on Debian.
    program = group["Exec"].split()[0]
    if "/" in program or not os.access(os.path.join(prefix, os.path.dirname(PROGRAM), program), os.X_OK):
        problems.append(f"Exec={group['Exec']} is not the installed {PROGRAM}")
    icon = group["Icon"]
    for n in ICON_SIZES:
        if not os.path.exists(os.path.join(prefix, f"share/icons/hicolor/{n}x{n}/apps/{icon}.png")):
            problems.append(f"Icon={icon} has no {n}x{n} picture")
    if not os.path.exists(os.path.join(prefix, f"share/icons/hicolor/scalable/apps/{icon}.svg")):
        problems.append(f"Icon={icon} has no scalable picture")

    meta = ET.parse(os.path.join(prefix, f"share/metainfo/{app_id}.metainfo.xml")).getroot()
    if meta.findtext("id") != app_id:
        problems.append(f"metainfo id is {meta.findtext('id')!r}, not {app_id!r}")
    launchable = meta.findtext("launchable[@type='desktop-id']")
    if not launchable or not os.path.exists(os.path.join(prefix, "share/applications", launchable)):
        problems.append(f"metainfo launchable {launchable!r} is not an installed entry")
    for binary in meta.iterfind("provides/binary"):
        if not os.access(os.path.join(prefix, os.path.dirname(PROGRAM), binary.text), os.X_OK):
            problems.append(f"metainfo provides binary {binary.text!r}, which is not installed")
    return problems


def check_upgrade(prefix, app_id):
    """Installed over the first release, the install leaves no file of the
    old names: else the menu shows Orvenna twice, and bin/ comes before
    games/ on the PATH, so the new entry starts the old program. What the
    prefix holds of others stays."""
    problems = []
    got = files_under(prefix)
    for old in sorted(desktop_files(FIRST_APP_ID) | {FIRST_PROGRAM}):
        if old in got:
            problems.append(f"the first release's {old} is still there")
    for other in OTHERS:
        if other not in got:
            problems.append(f"{other}, not ours, is gone")
    problems += [f"missing: {f}" for f in sorted(expected_files(app_id) - got)]
    return problems


# Files of other programs beside ours, in the prefix the upgrade runs in.
OTHERS = ("bin/orvenna-helper", "share/applications/io.github.orvenna.Orvenna.Helper.desktop")


def first_release(prefix):
    """Fills prefix with the first release's install, and others' files."""
    for path in sorted(desktop_files(FIRST_APP_ID) | {FIRST_PROGRAM} | set(OTHERS)):
        full = os.path.join(prefix, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write("#!/bin/sh\n" if path.startswith("bin/") else "")


def check_manpage(prefix, app_id):
    """The manual page renders in a plain C locale without a warning, with
    the sections a reader expects."""
    page = os.path.join(prefix, "share/man/man6/orvenna.6.gz")
    env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C", "MANWIDTH": "80", "MANPAGER": "cat",
           "PAGER": "cat", "HOME": prefix}
    result = subprocess.run(["man", "--warnings", "-l", page], env=env, capture_output=True,
                            text=True, errors="replace", timeout=30)
    problems = []
    if result.returncode != 0:
        problems.append(f"man exited with status {result.returncode}")
    if result.stderr.strip():
        problems.append("man warned:\n" + result.stderr)
    lines = result.stdout.splitlines()
    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "ENVIRONMENT"):
        if section not in lines:
            problems.append(f"no {section} section")
    if not any(line.strip().startswith("orvenna - ") for line in lines):
        problems.append("NAME does not read 'orvenna - ...', so whatis and apropos miss it")
    return problems


CHECKS = {"tree": check_tree, "links": check_links, "manpage": check_manpage,
          "upgrade": check_upgrade}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CHECKS:
        sys.exit(__doc__)
    check, build_dir, app_id = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="orvenna-install-") as prefix:
        if check == "upgrade":
            first_release(prefix)
        install(build_dir, prefix)
        problems = CHECKS[check](prefix, app_id)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
