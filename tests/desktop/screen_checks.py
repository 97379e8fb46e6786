# SPDX-License-Identifier: GPL-3.0-or-later
"""The window whole on the screen, in a private X session (Xvfb with
openbox), one check per test:

  screen_checks.py fit    PROGRAM PICTURES_JSON CASE
  screen_checks.py shrink PROGRAM
  screen_checks.py panel  PROGRAM
  screen_checks.py moved  PROGRAM
  screen_checks.py rezoom PROGRAM PICTURES_JSON

CASE names a screen of the requirements' screen table: its size, the
desktop's resolution, a panel along its top, and the zoom the window must
draw its page at there. PICTURES_JSON is the build's list of the finished
pictures, by zoom. The frame's rectangle comes from where the window lies and the
extents the window manager publishes (_NET_FRAME_EXTENTS); the area it must
lie on is the screen without its panels (_NET_WORKAREA).
"""

import sys

from checks import run
from e2e import Art
from requirements import CLIENT_SIZE, FIRST_SET, SCREENS
from x11_checks import painted, quit_cleanly, started
from xsession import XSession, poll_until

# Centring splits an odd gap with a pixel to spare on one side, and Qt places
# a window in whole logical pixels, ratio device pixels each: the frame may
# lie up to half a logical pixel off the middle on either side.
def centre_slack(ratio):
    return 1 + ratio
# How long the window manager and the program get to settle a change.
SETTLE = 10
# How long a window that must stay is watched for a move.
STAY = 1.0


def placement(area, frame, ratio=1):
    """What is wrong with frame (x, y, width, height) on area (x, y, width,
    height), or None. Where the frame fits, it lies whole on the area,
    centred; where it is taller or wider, it starts at the area's top or left
    edge, so that its title bar and close button are on the screen."""
    wrong = []
    for axis, (start, length, area_start, area_length) in (
            ('x', (frame[0], frame[2], area[0], area[2])),
            ('y', (frame[1], frame[3], area[1], area[3]))):
        if length > area_length:
            if start != area_start:
                wrong.append(f'{axis} {start}: a frame of {length} on an area of {area_length}'
                             f' from {area_start} must start at its edge')
            continue
        before, after = start - area_start, area_start + area_length - (start + length)
        if before < 0 or after < 0:
            wrong.append(f'{axis} {start}..{start + length} leaves the area {area_start}..{area_start + area_length}')
        elif abs(before - after) > centre_slack(ratio):
            wrong.append(f'{axis} {start}: {before} pixels before the frame, {after} after; not centred')
    return '; '.join(wrong) or None


def lies_whole(area, frame):
    return (area[0] <= frame[0] and frame[0] + frame[2] <= area[0] + area[2]
            and area[1] <= frame[1] and frame[1] + frame[3] <= area[1] + area[3])


def settled(session, window, ratio=1):
    """The frame once it is placed as it must be on the work area, or after
    SETTLE seconds the frame as it is then, with what is wrong with it."""
    placed = poll_until(lambda: placement(session.work_area(), session.frame_rect(window), ratio) is None, SETTLE)
    frame = session.frame_rect(window)
    return frame, None if placed else placement(session.work_area(), frame, ratio)


def fit(program, pictures, name):
    """On the case's screen, the window draws its page at the case's zoom, as
    large as the page, with the first deal's cards made at that zoom in their
    slots; and its frame lies whole and centred on the area the panels
    leave, or where it cannot, has its title bar at the area's top."""
    case = SCREENS[name]
    with XSession(size=case.size, dpi=case.dpi) as session:
        if case.top_panel:
            session.add_top_panel(case.top_panel)
        proc, window = started(session, program)
        problems = []
        # Read from the server: a window that leaves the screen cannot be grabbed whole.
        g = window.get_geometry()
        want = (CLIENT_SIZE[0] * case.zoom, CLIENT_SIZE[1] * case.zoom)
        # Qt sizes a window in whole logical pixels: at a ratio of 1.5 the
        # page's 461 device pixels take 307.33 of them, so one more column.
        if not (want[0] <= g.width <= want[0] + 1 and want[1] <= g.height <= want[1] + 1):
            problems.append(f'window is {g.width}x{g.height}, want {want[0]}x{want[1]} (a zoom of {case.zoom})')
        elif lies_whole((0, 0) + case.size, session.frame_rect(window)):
            page = painted(session, window).crop((0, 0) + want)
            art = Art(pictures, case.zoom)
            dealt = [art.card_at(page, s, case.zoom) for s in range(6)]
            if None in dealt or sorted(dealt) != FIRST_SET:
                problems.append(f'the slots hold {dealt}, not the first deal drawn at a zoom of {case.zoom}')
        frame, wrong = settled(session, window, case.ratio)
        if wrong:
            problems.append(f'frame {frame} on the work area {session.work_area()}: {wrong}')
        problems += quit_cleanly(session, proc)
        return problems


def placed_before_and_after(program, size, change, what):
    """On a screen of size, the frame is placed as it must be; then change
    (the session) happens under the window, and it is placed so again."""
    with XSession(size=size) as session:
        proc, window = started(session, program)
        painted(session, window)
        problems = []
        frame, wrong = settled(session, window)
        if wrong:
            problems.append(f'before {what}, frame {frame}: {wrong}')
        change(session)
        frame, wrong = settled(session, window)
        if wrong:
            problems.append(f'after {what}, frame {frame} on {session.work_area()}: {wrong}')
        problems += quit_cleanly(session, proc)
        return problems


def shrink(program):
    """The screen shrinks under the centred window, to a size the window
    still fits: the window comes back whole and centred on the new area."""
    return placed_before_and_after(program, (1920, 1200), lambda session: session.resize_screen(800, 600),
                                   'the screen shrank to 800x600')


def panel(program):
    """A panel appears along the top while the window lies under it: the
    window comes back whole and centred on the area the panel leaves."""
    return placed_before_and_after(program, (1280, 600), lambda session: session.add_top_panel(64),
                                   'a 64-pixel panel appeared at the top')


def moved(program):
    """A window the user moved stays where the user put it while a change of
    the screen leaves it whole; once a change cuts it off, it comes back."""
    with XSession(size=(1920, 1200)) as session:
        proc, window = started(session, program)
        painted(session, window)
        problems = []
        centred, _ = settled(session, window)
        # Where a person might drag it: near the top-left corner.
        session.xdotool('windowmove', window.id, 100, 40)
        frame = poll_until(lambda: session.frame_rect(window)[:2] != centred[:2] and session.frame_rect(window),
                           SETTLE)
        if not frame:
            return [f'the window did not move from {centred} when it was moved']
        # Still whole on 800x600 where it is: it must not move.
        session.resize_screen(800, 600)
        if not lies_whole(session.work_area(), frame):
            return [f'the check is wrong: frame {frame} does not lie whole on {session.work_area()}']
        jumped = poll_until(lambda: session.frame_rect(window) != frame and session.frame_rect(window), STAY)
        if jumped:
            problems.append(f'the moved window went from {frame} to {jumped}, though it lay whole on 800x600')
        # 640x480 cuts it off, and it is taller than the screen.
        session.resize_screen(640, 480)
        frame, wrong = settled(session, window)
        if wrong:
            problems.append(f'after shrinking to 640x480, frame {frame} on {session.work_area()}: {wrong}')
        problems += quit_cleanly(session, proc)
        return problems


def zoomed_deal(session, window, pictures, zoom, want_size):
    """The cards in the six slots of a page at zoom, once the window is
    want_size (device pixels, or one more where Qt's logical pixels cannot
    make it exact) and shows a whole deal at that zoom; None if it never does."""
    art = Art(pictures, zoom)

    def shown():
        g = window.get_geometry()
        if not (want_size[0] <= g.width <= want_size[0] + 1 and want_size[1] <= g.height <= want_size[1] + 1):
            return None
        page = session.grab(window)
        dealt = tuple(art.card_at(page, s, zoom) for s in range(6))
        return None if None in dealt else dealt
    return poll_until(shown, SETTLE)


def rezoom(program, pictures):
    """At 144 dpi on 1920x1200 the page is drawn at a zoom of 2. The screen
    shrinks to 1366x768, where that no longer fits: the same deal is drawn
    again at a zoom of 1, and the window centred. The screen grows back: the
    same deal at 2 again. Nothing is dealt anew by a change of the screen."""
    with XSession(size=(1920, 1200), dpi=144) as session:
        proc, window = started(session, program)
        problems = []
        at1, at2 = CLIENT_SIZE, (CLIENT_SIZE[0] * 2, CLIENT_SIZE[1] * 2)
        first = zoomed_deal(session, window, pictures, 2, at2)
        if first is None:
            return [f'no deal drawn at a zoom of 2 on 1920x1200 at 144 dpi; window {window.get_geometry()}']
        for size, zoom, want in (((1366, 768), 1, at1), ((1920, 1200), 2, at2)):
            session.resize_screen(*size)
            dealt = zoomed_deal(session, window, pictures, zoom, want)
            g = window.get_geometry()
            if dealt is None:
                problems.append(f'on {size[0]}x{size[1]} the window is {g.width}x{g.height} without a deal'
                                f' drawn at a zoom of {zoom}')
            elif dealt != first:
                problems.append(f'on {size[0]}x{size[1]} the cards became {dealt}, were {first}')
            frame, wrong = settled(session, window, 1.5)
            if wrong:
                problems.append(f'on {size[0]}x{size[1]}, frame {frame}: {wrong}')
        problems += quit_cleanly(session, proc)
        return problems


def main():
    return run({'fit': (fit, 3), 'shrink': (shrink, 1), 'panel': (panel, 1),
                'moved': (moved, 1), 'rezoom': (rezoom, 2)}, __doc__)


if __name__ == '__main__':
    sys.exit(main())
