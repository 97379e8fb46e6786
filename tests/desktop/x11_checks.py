# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on X11, on an Xvfb display of its own with openbox, one check
per test:

  x11_checks.py first-deal     PROGRAM ART_DIR
  x11_checks.py wm-class       PROGRAM DESKTOP_FILE
  x11_checks.py fractional-dpi PROGRAM

ART_DIR holds the finished card pictures (card00.png ...) the program was
built with. The xsession module comes from packaging/ ($PYTHONPATH).
"""

import configparser
import os
import sys

from checks import run

from PIL import Image

from xsession import BLUE, GREEN, XSession, count_colour, wait_for

CLIENT = (461, 496)
FIRST_SET = range(0, 6)


def slot_place(slot):
    return (10 + 160 * (slot % 3), 10 if slot < 3 else 300)


def card_as_drawn(path):
    """A masked card as it lies on the white page."""
    with Image.open(path) as picture:
        rgba = picture.convert("RGBA")
    page = Image.new("RGB", rgba.size, (255, 255, 255))
    page.paste(rgba, mask=rgba.getchannel("A").point(lambda a: 255 if a else 0))
    return page


def painted(session, window):
    # The footer is on every page: once it shows, the page is on screen.
    def probe():
        image = session.grab(window)
        return image if count_colour(image, BLUE) > 100 else None
    return wait_for("the window to be painted", probe, 15)


def quit_cleanly(session, proc):
    """SIGTERM closes the window and ends the program with status 0."""
    proc.terminate()
    status = proc.wait(10)
    problems = []
    if status != 0:
        problems.append(f"exited with status {status} on SIGTERM")
    said = session.log("program").strip()
    if said:
        problems.append("the program said:\n" + said)
    return problems


def first_deal(program, art_dir):
    """The program starts, shows the first deal in a 461 x 496 window, and
    closes with status 0 on SIGTERM."""
    cards = [card_as_drawn(os.path.join(art_dir, f"card{i:02d}.png")) for i in FIRST_SET]
    with XSession() as session:
        proc = session.start([program])
        window = session.managed_window_of(proc.pid)
        image = painted(session, window)
        problems = []
        if image.size != CLIENT:
            problems.append(f"window is {image.size[0]}x{image.size[1]}, want 461x496")
        # The two lines of the question lie between the rows of cards.
        green = count_colour(image, GREEN, (0, 200, CLIENT[0], 270))
        if green < 500:
            problems.append(f"only {green} pixels of green text where the question belongs")
        dealt = []
        for slot in range(6):
            x, y = slot_place(slot)
            shown = image.crop((x, y, x + cards[0].width, y + cards[0].height))
            match = [i for i, card in zip(FIRST_SET, cards) if shown.tobytes() == card.tobytes()]
            if not match:
                problems.append(f"slot {slot} does not show a card of the first deal")
            dealt += match
        if len(set(dealt)) != len(dealt):
            problems.append(f"a card shows twice: {dealt}")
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
        proc = session.start([program])
        window = session.managed_window_of(proc.pid)
        got = window.get_wm_class()
        problems = []
        if not got or got[1] != want:
            problems.append(f"WM_CLASS is {got}, the entry says StartupWMClass={want}")
        problems += quit_cleanly(session, proc)
        return problems


def fractional_dpi(program):
    """On a desktop set to 144 dpi (a scale of 1.5), the program rounds the
    scale to 2: the window is twice its size and every page pixel is a
    2 x 2 block, not a blur or a mix of 1- and 2-pixel rows."""
    with XSession(resources="Xft.dpi:\t144\n") as session:
        proc = session.start([program])
        window = session.managed_window_of(proc.pid)
        image = painted(session, window)
        problems = []
        want = (CLIENT[0] * 2, CLIENT[1] * 2)
        if image.size != want:
            problems.append(f"window is {image.size[0]}x{image.size[1]}, want {want[0]}x{want[1]}")
        else:
            blocks = image.resize(CLIENT, Image.NEAREST).resize(want, Image.NEAREST)
            if blocks.tobytes() != image.tobytes():
                problems.append("page pixels are not whole 2 x 2 blocks")
        if count_colour(image, GREEN) < 2000:
            problems.append("no green question on the page")
        problems += quit_cleanly(session, proc)
        return problems


def main():
    return run({"first-deal": (first_deal, 2), "wm-class": (wm_class, 2),
                "fractional-dpi": (fractional_dpi, 1)}, __doc__)


if __name__ == "__main__":
    sys.exit(main())
