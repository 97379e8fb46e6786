# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on X11, in a private X session (Xvfb with openbox), one check
per test:

  x11_checks.py first-deal     PROGRAM PICTURES_JSON
  x11_checks.py wm-class       PROGRAM DESKTOP_FILE

PICTURES_JSON is the build's list of the finished pictures the program was
built with.
"""

import configparser
import os
import sys

from checks import run
from e2e import Art, stage_of
from requirements import BLUE, CLIENT_SIZE, FIRST_SET, GREEN
from xsession import XSession, ends_on_sigterm, poll_until


def count_colour(image, rgb, box=None):
    """Pixels of exactly colour rgb, in box (left, top, right, bottom) if given."""
    region = image.crop(box) if box else image
    return sum(1 for p in region.getdata() if p == rgb)


def started(session, program):
    proc = session.start([program])
    window = session.window_of(proc.pid)
    if window is None:
        raise SystemExit("the program showed no window:\n" + session.log("program"))
    return proc, window


def painted(session, window):
    # The footer is on every page: once it shows, the page is on screen.
    def probe():
        image = session.grab(window)
        return image if count_colour(image, BLUE) > 100 else None
    image = poll_until(probe, 15)
    if image is None:
        raise SystemExit("the window was never painted")
    return image


def quit_cleanly(session, proc):
    """SIGTERM closes the window and ends the program with status 0."""
    problem = ends_on_sigterm(proc)
    problems = [problem] if problem else []
    said = session.log("program").strip()
    if said:
        problems.append("the program said:\n" + said)
    return problems


def first_deal(program, pictures):
    """The program starts, shows the first deal in a window of the client
    size, and closes with status 0 on SIGTERM."""
    art = Art(pictures)
    with XSession() as session:
        proc, window = started(session, program)
        image = painted(session, window)
        problems = []
        if image.size != CLIENT_SIZE:
            problems.append(f"window is {image.size[0]}x{image.size[1]}, want {CLIENT_SIZE[0]}x{CLIENT_SIZE[1]}")
        # The two lines of the question lie between the rows of cards.
        green = count_colour(image, GREEN, (0, 200, CLIENT_SIZE[0], 270))
        if green < 500:
            problems.append(f"only {green} pixels of green text where the question belongs")
        deal = art.deal(image)
        if None in deal or sorted(deal) != FIRST_SET or stage_of(image, art) != 0:
            problems.append(f"the slots show {deal}, not the six cards of the first deal")
        problems += quit_cleanly(session, proc)
        if problems:
            image.save(os.path.join(os.getcwd(), "first-deal-seen.png"))
        return problems


def wm_class(program, desktop_file):
    """The window's class is the entry's StartupWMClass: else docks show
    the running program apart from its launcher, without its icon."""
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop_file, encoding="utf-8")
    want = entry["Desktop Entry"].get("StartupWMClass")
    with XSession() as session:
        proc, window = started(session, program)
        got = window.get_wm_class()
        problems = []
        if not got or got[1] != want:
            problems.append(f"WM_CLASS is {got}, the entry says StartupWMClass={want}")
        problems += quit_cleanly(session, proc)
        return problems


def main():
    return run({"first-deal": (first_deal, 2), "wm-class": (wm_class, 2)}, __doc__)


if __name__ == "__main__":
    sys.exit(main())
