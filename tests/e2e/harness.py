# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the real program on an X server of its own and looks at it the way a
person would: reads the window's pixels, the cursor over it and the window
manager's view of it, and sends real clicks through the server (XTEST).

Every test file calls main(); CTest passes --program (the built program) and
--art (the finished pictures the program was built with, to recognise cards
and figure pictures on the screen)."""

import argparse
import ctypes
import os
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from PIL import Image, ImageChops
from Xlib import X, Xatom, display, error, protocol
from Xlib.ext import xfixes  # noqa: F401  registers get_cursor_image

HERE = Path(__file__).resolve().parent
PROGRAM = None  # set by main()
ART = None

# The page, as the program lays it out.
CLIENT_SIZE = (461, 496)
CARD_SIZE = (120, 167)
SLOTS = [(10, 10), (170, 10), (330, 10), (10, 300), (170, 300), (330, 300)]
FIGURE_BOX = (150, 100, 330, 340)  # left, top, right, bottom (exclusive)
FIRST_SET = range(0, 6)
SECOND_FACES = range(6, 11)
CARD_BACK = 11

WHITE = (255, 255, 255)
GREEN = (0, 128, 0)
RED = (255, 0, 0)
BLUE = (0, 0, 255)

# Bands the lines are drawn in; they are a little taller than the text.
ASK_BANDS = [(0, 210, 461, 235), (0, 235, 461, 262)]
REVEAL_BANDS = [(0, 210, 461, 240), (0, 240, 461, 267)]
RED_BAND = (0, 350, 461, 376)
FOOTER_BAND = (0, 476, 461, 496)
THINKING_X = 195  # where "Думаю ..." starts
ALMOST_X = 160    # where "Почти придумал ..." starts
GLYPH_BEARING = 4  # a glyph's ink may start a few pixels right of its box

# A closed window is gone within this many seconds, and the program has
# ended. Under the sanitizers the leak scan at exit comes on top: a few tenths
# of a second, several times that on a loaded machine.
CLOSE_TIME = 1.0
EXIT_TIME = CLOSE_TIME  # set by main()
SANITIZER_EXIT_TIME = 5.0

# Qt's double-click interval is 400 ms unless the desktop says otherwise.
DOUBLE_CLICK_TIME = 0.6


def slot_box(slot):
    x, y = SLOTS[slot]
    return (x, y, x + CARD_SIZE[0], y + CARD_SIZE[1])


def build_palette():
    """The program's fixed 256 colours, built the same way as src/Palette.cpp."""
    table = []

    def add(c):
        if c not in table:
            table.append(c)

    levels = (0, 51, 102, 153, 204, 255)
    for r in levels:
        for g in levels:
            for b in levels:
                add((r, g, b))
    for c in [(128, 0, 0), (0, 128, 0), (0, 0, 128), (128, 128, 0), (128, 0, 128), (0, 128, 128),
              (192, 192, 192), (128, 128, 128), (192, 220, 192), (166, 202, 240), (255, 251, 240),
              (160, 160, 164)]:
        add(c)
    v = 8
    while len(table) < 256:
        add((v, v, v))
        v += 8
    return frozenset(table)


PALETTE = build_palette()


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
    """The finished pictures, as they look on the white page."""

    def __init__(self, folder):
        self.folder = folder = Path(folder)
        self.cards = []
        for i in range(12):
            card = Image.open(folder / f'card{i:02d}.png').convert('RGBA')
            on_white = Image.new('RGB', card.size, WHITE)
            on_white.paste(card, mask=card.getchannel('A'))
            self.cards.append(on_white)
        self.figures = [Image.open(folder / f'frame{i:02d}.png').convert('RGB') for i in range(6)]
        self._card_of = {c.tobytes(): i for i, c in enumerate(self.cards)}
        self._figure_of = {f.tobytes(): i for i, f in enumerate(self.figures)}

    def icon_argb(self):
        """The icon's pixels as _NET_WM_ICON holds them: 0xAARRGGBB, row by row."""
        icon = Image.open(self.folder / 'icon.png').convert('RGBA')
        return [(a << 24) | (r << 16) | (g << 8) | b for r, g, b, a in icon.getdata()]

    def card_at(self, image, slot):
        """Index of the card picture lying exactly in slot, or None."""
        return self._card_of.get(image.crop(slot_box(slot)).tobytes())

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
    if None not in deal and sorted(deal) == list(FIRST_SET):
        return 0
    if None not in deal and sorted(deal[:5]) == list(SECOND_FACES) and deal[5] == CARD_BACK:
        return 2
    if all(c is None for c in deal) and art.figure(image) is not None:
        allowed = [FIGURE_BOX, (ALMOST_X, RED_BAND[1], RED_BAND[2], RED_BAND[3]), FOOTER_BAND]
        if stray_pixel(image, allowed) is None and colours(image, RED_BAND) <= {WHITE, RED}:
            return 1
    return None


# ---------------------------------------------------------------- processes

_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # When CTest kills a test on time-out, its X server and program go too.
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def start(args, log, **kwargs):
    """Starts args with stdout dropped and stderr written to the file log."""
    with open(log, 'w') as stderr:
        return subprocess.Popen(args, preexec_fn=_die_with_parent, stdout=subprocess.DEVNULL, stderr=stderr,
                                **kwargs)


def stop(process, grace=3.0):
    """Ends a process we started: politely first, then for sure."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def wait_for(predicate, timeout, interval=0.05):
    """Polls predicate until it returns something true; returns that or None."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(interval)


def cpu_ticks(pid):
    """User plus system CPU time of a process, in clock ticks."""
    fields = Path(f'/proc/{pid}/stat').read_text().rsplit(')', 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wakeups(pid):
    """Voluntary context switches of all the process's threads: each is a wake-up."""
    total = 0
    for status in Path(f'/proc/{pid}/task').glob('*/status'):
        for line in status.read_text().splitlines():
            if line.startswith('voluntary_ctxt_switches:'):
                total += int(line.split()[1])
    return total


class XServer:
    """Xvfb on a free display with openbox managing its windows."""

    SCREEN = (1280, 1024)

    def __init__(self):
        self.workdir = tempfile.TemporaryDirectory(prefix='orvenna-e2e-')
        self.xvfb = self.wm = self.conn = None
        try:
            self._start_xvfb()
            self._start_openbox()
        except BaseException:
            self.close()
            raise

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = start(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '%dx%dx24' % self.SCREEN,
                           '-nolisten', 'tcp'], self.path('xvfb.log'), pass_fds=(write_end,))
        os.close(write_end)
        number = b''
        end = time.monotonic() + 20
        while not number.endswith(b'\n'):
            if not select.select([read_end], [], [], max(0, end - time.monotonic()))[0]:
                raise RuntimeError('Xvfb did not tell its display number')
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError('Xvfb ended: ' + Path(self.path('xvfb.log')).read_text())
            number += chunk
        os.close(read_end)
        self.name = ':' + number.decode().strip()
        self.conn = display.Display(self.name)
        self.root = self.conn.screen().root
        self.conn.xfixes_query_version()

    def _start_openbox(self):
        self.wm = start(['openbox', '--sm-disable', '--config-file', str(HERE / 'openbox-rc.xml')],
                        self.path('openbox.log'), env=self.env())
        check = self.atom('_NET_SUPPORTING_WM_CHECK')
        if not wait_for(lambda: self.root.get_full_property(check, Xatom.WINDOW), 20):
            raise RuntimeError('openbox did not start: ' + Path(self.path('openbox.log')).read_text())

    def path(self, name):
        return os.path.join(self.workdir.name, name)

    def env(self):
        """The environment of a program shown on this server, and only there."""
        env = {k: v for k, v in os.environ.items() if k not in ('WAYLAND_DISPLAY', 'WAYLAND_SOCKET')}
        env.update(DISPLAY=self.name, QT_QPA_PLATFORM='xcb')
        return env

    def atom(self, name):
        return self.conn.intern_atom(name)

    def xdotool(self, *args):
        subprocess.run(['xdotool', *map(str, args)], env=self.env(), check=True, timeout=120)

    def move_pointer(self, x, y):
        """Moves the pointer to screen point (x, y) and waits until it is there."""
        # xdotool's --sync waits for a movement, long, even when there is none to make.
        here = self.root.query_pointer()
        if (here.root_x, here.root_y) != (x, y):
            self.xdotool('mousemove', '--sync', x, y)

    def cursor(self):
        """What the cursor on the screen looks like now."""
        c = self.conn.xfixes_get_cursor_image(self.root)
        return (c.width, c.height, c.xhot, c.yhot, tuple(c.cursor_image))

    def close(self):
        if self.conn is not None:
            try:
                self.conn.close()
            except Exception:
                pass
            self.conn = None
        stop(self.wm)
        stop(self.xvfb)
        self.workdir.cleanup()


class Program:
    """The program under test, running on server, and its one window."""

    def __init__(self, server):
        self.server = server
        self.stderr_path = server.path(f'orvenna-{time.monotonic_ns()}.err')
        self.process = start([PROGRAM], self.stderr_path, env=server.env(), cwd=server.workdir.name)
        self.pid = self.process.pid
        self.last_click = 0.0
        self.window = wait_for(self._find_window, 30)
        if self.window is None:
            self.stop()
            raise RuntimeError('the program showed no window; its errors:\n' + self.errors())

    def _find_window(self):
        s = self.server
        clients = s.root.get_full_property(s.atom('_NET_CLIENT_LIST'), Xatom.WINDOW)
        for wid in clients.value if clients else []:
            w = s.conn.create_resource_object('window', wid)
            try:
                pid = w.get_full_property(s.atom('_NET_WM_PID'), Xatom.CARDINAL)
                if pid and pid.value[0] == self.pid and w.get_attributes().map_state == X.IsViewable:
                    return w
            except error.XError:
                pass
        return None

    def mapped(self):
        try:
            return self.window.get_attributes().map_state == X.IsViewable
        except error.XError:
            return False

    def errors(self):
        return Path(self.stderr_path).read_text(errors='replace')

    # -- what the window manager knows

    def prop(self, name, kind=X.AnyPropertyType):
        return self.window.get_full_property(self.server.atom(name), kind)

    def origin(self):
        """The client area's top-left corner on the screen."""
        t = self.server.root.translate_coords(self.window, 0, 0)
        return (t.x, t.y)

    def size(self):
        g = self.window.get_geometry()
        return (g.width, g.height)

    # -- what a person sees

    def grab(self):
        """The client area's pixels, as an RGB image."""
        w, h = self.size()
        reply = self.window.get_image(0, 0, w, h, X.ZPixmap, 0xffffffff)
        return Image.frombytes('RGB', (w, h), reply.data, 'raw', 'BGRX')

    def wait_for_stage(self, stage, art, timeout):
        return wait_for(lambda: stage_of(self.grab(), art) == stage, timeout)

    # -- what a person does

    def screen_point(self, x, y):
        ox, oy = self.origin()
        return (ox + x, oy + y)

    def point_at(self, x, y):
        """Moves the pointer to client point (x, y), which may lie outside the window."""
        self.server.move_pointer(*self.screen_point(x, y))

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
        self.server.xdotool('click', '--repeat', repeat, '--delay', 40 if repeat > 1 else 0, button)
        self.last_click = time.monotonic()
        return sent

    def close_by_window_manager(self):
        """What the close button does: a WM_DELETE_WINDOW message to the window."""
        s = self.server
        event = protocol.event.ClientMessage(
            window=self.window, client_type=s.atom('WM_PROTOCOLS'),
            data=(32, [s.atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0]))
        self.window.send_event(event, event_mask=X.NoEventMask)
        s.conn.flush()

    def closes(self):
        """Called right after asking the program to close: returns '' when
        the window is gone within CLOSE_TIME and the program has ended with
        status 0 within EXIT_TIME, else what went wrong."""
        asked = time.monotonic()
        if not wait_for(lambda: not self.mapped(), CLOSE_TIME, interval=0.02):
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
        self.process.send_signal(signal.SIGTERM)
        status = self.exit_status(10)
        if status is None:
            self.stop()
            raise AssertionError('the program did not end on SIGTERM')
        if status != 0:
            raise AssertionError(f'the program ended with status {status}; errors:\n' + self.errors())


# ---------------------------------------------------------------- test cases

class ServerTestCase(unittest.TestCase):
    """Each class of tests gets an X server of its own; programs started with
    start_program() end with the test that started them."""

    server = None
    art = None

    @classmethod
    def setUpClass(cls):
        cls.art = Art(ART)
        cls.server = XServer()
        # Clean-ups run last first: programs end before their server.
        cls.addClassCleanup(cls.server.close)

    @classmethod
    def start_program_for_class(cls):
        program = Program(cls.server)
        cls.addClassCleanup(program.end)
        return program

    def start_program(self):
        program = Program(self.server)
        self.addCleanup(program.end)
        return program

    def shown_program(self):
        """A fresh program whose first deal is on the screen."""
        program = self.start_program()
        self.assertTrue(program.wait_for_stage(0, self.art, 30),
                        'the first deal never showed; errors:\n' + program.errors())
        return program


def main():
    global PROGRAM, ART, EXIT_TIME
    parser = argparse.ArgumentParser()
    parser.add_argument('--program', required=True)
    parser.add_argument('--art', required=True)
    parser.add_argument('--sanitized', action='store_true', help='the program is built with the sanitizers')
    args, rest = parser.parse_known_args()
    PROGRAM = os.path.abspath(args.program)
    ART = os.path.abspath(args.art)
    if args.sanitized:
        EXIT_TIME = CLOSE_TIME + SANITIZER_EXIT_TIME
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
