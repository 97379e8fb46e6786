# SPDX-License-Identifier: GPL-3.0-or-later
"""The fixture of the end-to-end tests: runs the real program in a private
X session (xsession.XSession) and looks at it the way a person would: reads
the window's pixels, the cursor over it and the window manager's view of
it, and sends real clicks through the server (XTEST).

Every test file calls main(); CTest passes --program (the built program)
and --pictures (pictures.json, written by the build: the finished pictures,
to recognise cards and figure pictures on the screen). What the page must
show comes from the requirements table (requirements.py)."""

import argparse
import json
import os
import subprocess
import sys
import time
import unittest

from PIL import Image, ImageChops
from Xlib import X, error, protocol

from requirements import (BLUE, CARD_BACK, FIGURE_BOX, FIRST_SET, GREEN, LINES, RED, SECOND_FACES, WHITE, reveal_wait,
                          slot_box)
from xsession import XSession, ends_on_sigterm, poll_until, stop

PROGRAM = None  # set by main()
PICTURES = None

# Bands the lines are drawn in, from the requirements.
ASK_BANDS = [LINES['ask1'].band(), LINES['ask2'].band()]
REVEAL_BANDS = [LINES['reveal1'].band(), LINES['reveal2'].band()]
RED_BAND = LINES['thinking'].band()
FOOTER_BAND = LINES['footer'].band()
THINKING_X = LINES['thinking'].at[0]
ALMOST_X = LINES['almost'].at[0]
GLYPH_BEARING = 4  # a glyph's ink may start a few pixels right of its line's point

# A closed window is gone within this many seconds, and the program has
# ended. Under the sanitizers the leak scan at exit comes on top: a few tenths
# of a second, several times that on a loaded machine.
CLOSE_TIME = 1.0
EXIT_TIME = CLOSE_TIME  # set by main()
SANITIZER_EXIT_TIME = 5.0

# Qt's double-click interval is 400 ms unless the desktop says otherwise.
DOUBLE_CLICK_TIME = 0.6


# ---------------------------------------------------------------- pictures

def colour_mask(image, colour):
    """An L image, 255 exactly where image has colour."""
    diff = ImageChops.difference(image, Image.new('RGB', image.size, colour))
    r, g, b = (band.point(lambda v: 255 if v else 0) for band in diff.split())
    return ImageChops.invert(ImageChops.lighter(ImageChops.lighter(r, g), b))


def colour_box(image, colour, box=None):
    """Bounding box (page coordinates) of the pixels of colour inside box."""
    box = box or (0, 0) + image.size
    found = colour_mask(image.crop(box), colour).getbbox()
    if found is None:
        return None
    return (found[0] + box[0], found[1] + box[1], found[2] + box[0], found[3] + box[1])


def colours(image, box=None):
    part = image.crop(box) if box else image
    return {c for _, c in part.getcolors(part.size[0] * part.size[1])}


def stray_pixel(image, allowed):
    """The first non-white pixel outside every allowed box, or None."""
    rest = image.copy()
    for box in allowed:
        rest.paste(WHITE, box)
    bbox = ImageChops.difference(rest, Image.new('RGB', rest.size, WHITE)).getbbox()
    if bbox is None:
        return None
    for y in range(bbox[1], bbox[3]):
        for x in range(bbox[0], bbox[2]):
            if rest.getpixel((x, y)) != WHITE:
                return (x, y, image.getpixel((x, y)))
    return None


class Art:
    """The finished pictures the program was built with, at a zoom, as they
    look on the white page."""

    def __init__(self, pictures_json, zoom=1):
        with open(pictures_json, encoding='utf-8') as f:
            files = json.load(f)
        self.icon_file = files['icon']
        self.cards = []
        for path in files['cards'][str(zoom)]:
            card = Image.open(path).convert('RGBA')
            on_white = Image.new('RGB', card.size, WHITE)
            on_white.paste(card, mask=card.getchannel('A'))
            self.cards.append(on_white)
        self.figures = [Image.open(path).convert('RGB') for path in files['figure'][str(zoom)]]
        self._card_of = {c.tobytes(): i for i, c in enumerate(self.cards)}
        self._figure_of = {f.tobytes(): i for i, f in enumerate(self.figures)}

    def colours(self):
        """Every colour a page may hold: the pictures', the lines' and white.
        Anything else is smoothing or scaling."""
        found = {WHITE, GREEN, RED, BLUE}
        for picture in self.cards + self.figures:
            found |= colours(picture)
        return found

    def icon_argb(self):
        """The icon's pixels as _NET_WM_ICON holds them: 0xAARRGGBB, row by row."""
        icon = Image.open(self.icon_file).convert('RGBA')
        return [(a << 24) | (r << 16) | (g << 8) | b for r, g, b, a in icon.getdata()]

    def card_at(self, image, slot, zoom=1):
        """Index of the card picture lying exactly in slot of a page at zoom, or None."""
        return self._card_of.get(image.crop(slot_box(slot, zoom)).tobytes())

    def deal(self, image):
        return tuple(self.card_at(image, s) for s in range(6))

    def figure(self, image):
        """Index of the figure picture in its place, 'white' if none is drawn yet, else None."""
        part = image.crop(FIGURE_BOX)
        if colours(part) == {WHITE}:
            return 'white'
        return self._figure_of.get(part.tobytes())


def red_line(image):
    """Which red line is on the page: 'thinking', 'almost', None when none, '?' otherwise."""
    box = colour_box(image, RED, RED_BAND)
    if box is None:
        return None
    if THINKING_X <= box[0] <= THINKING_X + GLYPH_BEARING:
        return 'thinking'
    if ALMOST_X <= box[0] <= ALMOST_X + GLYPH_BEARING:
        return 'almost'
    return '?'


def stage_of(image, art):
    """0, 1 or 2 when the page is a whole picture of that stage, else None."""
    deal = art.deal(image)
    if None not in deal and sorted(deal) == FIRST_SET:
        return 0
    if None not in deal and sorted(deal[:5]) == SECOND_FACES and deal[5] == CARD_BACK:
        return 2
    if all(c is None for c in deal) and art.figure(image) is not None:
        allowed = [FIGURE_BOX, (ALMOST_X, RED_BAND[1], RED_BAND[2], RED_BAND[3]), FOOTER_BAND]
        if stray_pixel(image, allowed) is None and colours(image, RED_BAND) <= {WHITE, RED}:
            return 1
    return None


# ---------------------------------------------------------------- the program

class Program:
    """The program under test, running in session, and its one window;
    extra_env adds to or overrides the session's environment for it."""

    def __init__(self, session, extra_env=None):
        self.session = session
        self.log_name = f'orvenna-{time.monotonic_ns()}'
        self.process = session.start([PROGRAM], extra_env=extra_env, log=self.log_name)
        self.pid = self.process.pid
        self.last_click = 0.0
        self.window = session.window_of(self.pid)
        if self.window is None:
            self.stop()
            raise RuntimeError('the program showed no window; its errors:\n' + self.errors())

    def mapped(self):
        try:
            return self.window.get_attributes().map_state == X.IsViewable
        except error.XError:
            return False

    def errors(self):
        return self.session.log(self.log_name)

    # -- what the window manager knows

    def prop(self, name, kind=X.AnyPropertyType):
        return self.window.get_full_property(self.session.atom(name), kind)

    def origin(self):
        """The client area's top-left corner on the screen."""
        t = self.session.root.translate_coords(self.window, 0, 0)
        return (t.x, t.y)

    def size(self):
        g = self.window.get_geometry()
        return (g.width, g.height)

    # -- what a person sees

    def grab(self):
        """The client area's pixels, as an RGB image."""
        return self.session.grab(self.window)

    def wait_for_stage(self, stage, art, timeout):
        return poll_until(lambda: stage_of(self.grab(), art) == stage, timeout)

    def wait_for_thinking(self, art, timeout):
        """Until a picture of the thinking figure is on the page: the
        animation has begun and its timer runs."""
        def figure_shown():
            image = self.grab()
            return stage_of(image, art) == 1 and isinstance(art.figure(image), int)
        return poll_until(figure_shown, timeout, interval=0.02)

    # -- what a person does

    def screen_point(self, x, y):
        ox, oy = self.origin()
        return (ox + x, oy + y)

    def point_at(self, x, y):
        """Moves the pointer to client point (x, y), which may lie outside the window."""
        self.session.move_pointer(*self.screen_point(x, y))

    def click(self, x=230, y=190, button=1, repeat=1):
        """Moves the pointer to client point (x, y) and clicks there, repeat
        times in quick succession (2: a double click). Returns the time
        (time.monotonic) just before the click was sent."""
        # Separate clicks are kept apart the way a person's are: two quick
        # clicks on one spot are a double click, which counts once.
        time.sleep(max(0.0, self.last_click + DOUBLE_CLICK_TIME - time.monotonic()))
        self.point_at(x, y)
        sent = time.monotonic()
        # xdotool waits --delay after every click, the last one too.
        self.session.xdotool('click', '--repeat', repeat, '--delay', 40 if repeat > 1 else 0, button)
        self.last_click = time.monotonic()
        return sent

    def close_by_window_manager(self):
        """What the close button does: a WM_DELETE_WINDOW message to the window."""
        s = self.session
        event = protocol.event.ClientMessage(
            window=self.window, client_type=s.atom('WM_PROTOCOLS'),
            data=(32, [s.atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0]))
        self.window.send_event(event, event_mask=X.NoEventMask)
        s.display.flush()

    def closes(self):
        """Called right after asking the program to close: returns '' when
        the window is gone within CLOSE_TIME and the program has ended with
        status 0 within EXIT_TIME, else what went wrong."""
        asked = time.monotonic()
        if not poll_until(lambda: not self.mapped(), CLOSE_TIME, interval=0.02):
            return 'the window is still there'
        status = self.exit_status(max(0.0, asked + EXIT_TIME - time.monotonic()))
        if status != 0:
            return f'the program ended with status {status}; errors:\n' + self.errors()
        return ''

    def exit_status(self, timeout):
        """The exit status if the program ends within timeout, else None."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        stop(self.process)

    def end(self):
        """Ends the program as a desktop session would, with SIGTERM, and
        fails if it ends badly: a crash, or a sanitizer's report at exit."""
        if self.process.poll() is not None:
            return  # the test ended it and judged how
        problem = ends_on_sigterm(self.process)
        if problem:
            raise AssertionError(f'the program {problem}; errors:\n' + self.errors())


def play_until_reveal(program, art):
    """Clicks the first deal and waits until the animation gives way to six
    cards again, whichever they are; returns the seconds that took."""
    clicked = program.click()

    def six_cards():
        return None not in art.deal(program.grab())

    if not poll_until(lambda: not six_cards(), 5, interval=0.02):
        raise AssertionError('the click did not start the animation')
    if not poll_until(six_cards, reveal_wait(), interval=0.02):
        raise AssertionError('no cards after the animation; errors:\n' + program.errors())
    return time.monotonic() - clicked


# ---------------------------------------------------------------- test cases

class SessionTestCase(unittest.TestCase):
    """Each class of tests gets an X session of its own; programs started
    with start_program() end with the test that started them."""

    session = None
    art = None
    SCREEN = (1280, 1024)
    ACCESSIBILITY = False  # as a screen reader turns it on (see XSession)

    @classmethod
    def setUpClass(cls):
        cls.art = Art(PICTURES)
        cls.session = XSession(size=cls.SCREEN, accessibility=cls.ACCESSIBILITY)
        # Clean-ups run last first: programs end before their session.
        cls.addClassCleanup(cls.session.close)

    @classmethod
    def start_program_for_class(cls):
        program = Program(cls.session)
        cls.addClassCleanup(program.end)
        return program

    @classmethod
    def shown_program_for_class(cls):
        """A program for the whole class whose first deal is on the screen."""
        program = cls.start_program_for_class()
        if not program.wait_for_stage(0, cls.art, 30):
            raise AssertionError('the first deal never showed; errors:\n' + program.errors())
        return program

    def start_program(self, extra_env=None):
        program = Program(self.session, extra_env)
        self.addCleanup(program.end)
        return program

    def shown_program(self, extra_env=None):
        """A fresh program whose first deal is on the screen."""
        program = self.start_program(extra_env)
        self.assertTrue(program.wait_for_stage(0, self.art, 30),
                        'the first deal never showed; errors:\n' + program.errors())
        return program


def main():
    global PROGRAM, PICTURES, EXIT_TIME
    parser = argparse.ArgumentParser()
    parser.add_argument('--program', required=True)
    parser.add_argument('--pictures', required=True, help="pictures.json, written by the build")
    parser.add_argument('--sanitized', action='store_true', help='the program is built with the sanitizers')
    args, rest = parser.parse_known_args()
    PROGRAM = os.path.abspath(args.program)
    PICTURES = os.path.abspath(args.pictures)
    if args.sanitized:
        EXIT_TIME = CLOSE_TIME + SANITIZER_EXIT_TIME
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
