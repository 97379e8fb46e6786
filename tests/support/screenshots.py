#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the three screenshots that show the trick, window frame included:

  first-deal.png  the six cards, as the program starts
  thinking.png    the figure thinking: its fifth picture, "Думаю ..."
  reveal.png      the second deal, once the figure has finished

and one corner of the first deal as a screen of 96 dpi and one of 192 dpi
show it, the page drawn at a zoom of 1 and of 2:

  corner-1x.png, corner-2x.png

usage: screenshots.py FIXED_DEAL_PROGRAM PICTURES_JSON FOLDER

FIXED_DEAL_PROGRAM is the build's orvenna_fixed_deal: the program dealt from a fixed
number, so the pictures come out the same on every run and every machine.
PICTURES_JSON is the build's pictures.json. The program runs in a private X
session (Xvfb with openbox), so nothing shows on anyone's screen.

`cmake --build BUILD --target screenshots` refreshes docs/screenshots/ this way.
The tests of the other platforms compare their pages with these files
through committed() and client_in() below.
"""

import argparse
import os
import sys

from PIL import Image, ImageChops

from e2e import Art, red_line, stage_of
from requirements import reveal_wait
from xsession import XSession, poll_until

DEAL_NUMBER = 2026
# The fifth picture stays for four ticks (1.6 s): time enough to take it.
THINKING_PICTURE = 5
# The corner: the foot of the first card and the start of the question, in
# the page's pixels at a zoom of 1 (left, top, right, bottom).
CORNER = (10, 112, 230, 262)


def committed(folder, name):
    """A screenshot of folder (docs/screenshots) as RGB pixels."""
    with Image.open(os.path.join(folder, name)) as f:
        return f.convert('RGB')


def client_in(shot, page):
    """Whether page lies, pixel for pixel, somewhere in shot: the Linux
    screenshots hold the window with openbox's frame around it."""
    w, h = page.size
    for dy in range(shot.height - h + 1):
        for dx in range(shot.width - w + 1):
            if ImageChops.difference(shot.crop((dx, dy, dx + w, dy + h)), page).getbbox() is None:
                return True
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program", help="the build's orvenna_fixed_deal")
    parser.add_argument("pictures", help="the build's pictures.json")
    parser.add_argument("folder", help="where the PNG files go; made if missing")
    args = parser.parse_args()

    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        parser.error(f"{args.program} is not a program that can be run")
    art = Art(args.pictures)
    os.makedirs(args.folder, exist_ok=True)

    with XSession() as session:
        proc = session.start([program, str(DEAL_NUMBER)])
        window = session.window_of(proc.pid)
        if window is None:
            sys.exit("the program showed no window:\n" + session.log("program"))
        frame = session.frame_of(window)

        def wait(what, shows, timeout=20):
            if not poll_until(lambda: shows(session.grab(window)), timeout, interval=0.02):
                sys.exit(f"never saw {what}:\n" + session.log("program"))
            save(session.grab(frame), args.folder, what + ".png")

        wait("first-deal", lambda page: stage_of(page, art) == 0)
        session.xdotool("mousemove", "--window", window.id, 230, 200, "click", 1)
        wait("thinking", lambda page: art.figure(page) == THINKING_PICTURE and red_line(page) == "thinking")
        wait("reveal", lambda page: stage_of(page, art) == 2, reveal_wait())

        end(session, proc)

    for zoom, dpi in ((1, 96), (2, 192)):
        zoomed = Art(args.pictures, zoom)
        with XSession(size=(2560, 1600), dpi=dpi) as session:
            proc = session.start([program, str(DEAL_NUMBER)])
            window = session.window_of(proc.pid)
            if window is None:
                sys.exit("the program showed no window:\n" + session.log("program"))
            page = poll_until(lambda: (lambda p: p if zoomed.card_at(p, 0, zoom) is not None else None)(
                session.grab(window)), 20, interval=0.02)
            if page is None:
                sys.exit(f"never saw the first deal at a zoom of {zoom}:\n" + session.log("program"))
            save(page.crop(tuple(v * zoom for v in CORNER)), args.folder, f"corner-{zoom}x.png")
            end(session, proc)
    return 0


def end(session, proc):
    proc.terminate()
    status = proc.wait(10)
    if status != 0:
        sys.exit(f"the program exited with status {status}:\n{session.log('program')}")


def save(image, folder, name):
    path = os.path.join(folder, name)
    image.save(path)
    print(path)


if __name__ == "__main__":
    sys.exit(main())
