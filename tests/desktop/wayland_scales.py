# SPDX-License-Identifier: GPL-3.0-or-later
"""The window whole and sharp at Wayland's fractional scales, on headless
compositors, one check per test:

  wayland_scales.py sway     PROGRAM BARE PICTURES_JSON SCREENSHOTS SCALE
  wayland_scales.py change   PROGRAM BARE PICTURES_JSON SCREENSHOTS
  wayland_scales.py protocol KIND PROGRAM BARE SCALE

PROGRAM is the build's orvenna_fixed_deal (the program dealt from a fixed
number), BARE the build's orvenna_bare_window, PICTURES_JSON the build's
pictures.json, SCREENSHOTS the README's screenshots (docs/screenshots), KIND
kwin or mutter.

sway: on headless sway at SCALE, a screenshot (grim) of the window shows
the whole page at its zoom, one page pixel to one device pixel: the first
deal in the six slots, a corner exactly as the README's corner at that zoom,
the footer across the page, nothing but the pictures' and lines' colours
(no blending), and white where the window is larger than the page. Where Qt
speaks the fractional scale protocol (6.8), the protocol log shows a buffer
that is exactly the window's logical size times the scale, and no larger
than that rounding needs. Where it does not (Qt 6.4), the buffer is the page
at the output's whole scale, shown whole, and sway resamples it.

change: the same at 1.5, then the output's scale changes while the program
runs (1.25, 2, 1.75, as a user does in the display settings): within a
second the window is whole again by the protocol log, and then shows the
same deal, sharp.

protocol: on headless kwin_wayland or mutter at SCALE, by the protocol log:
the preferred scale is SCALE, the committed buffer is the viewport's
destination times the scale exactly (so the compositor shows it 1:1), and
inside the frame Qt draws (where the compositor draws none; measured on a
bare Qt window under the same compositor) the window holds the page.

Everywhere: the program says nothing on standard error, except a line of
Qt's own that a bare Qt window under the same compositor and scale says as
well (see QT_OWN).
"""

import math
import os
import re
import sys
import time

from PIL import Image

from e2e import FOOTER_BAND, Art, colour_box, colours
from requirements import BLUE, CLIENT_SIZE, FIRST_SET, WHITE
from screenshots import CORNER, DEAL_NUMBER
from wayland import Compositor, CompositorError, WindowLog, ref, report, said
from xsession import ends_on_sigterm, poll_until

# How long the program and the compositor get to show the window and settle.
SETTLE = 20
# How soon after the scale changes the window must be whole again.
REFIT = 1.0
# A line Qt 6.8's Wayland plugin prints by itself, a bare window too (on
# sway most times, on mutter one time in four or so): the update request of
# a frame callback, a posted event, overtakes the new scale that Qt has
# queued for the window as an event of the window system. Allowed only where
# a bare window says it as well.
QT_OWN = {"The cached device pixel ratio value was stale on window update.  "
          "Please file a QTBUG which explains how to reproduce."}
# A line Qt 6.8's text input prints as the program quits (seen on mutter,
# under ASan's slower teardown): the window's surface is destroyed, and the
# compositor's "keyboard left it" for that surface arrives afterwards, naming
# an object that no longer exists. Allowed only once the program has taken
# its toplevel down, never while it runs.
QT_AT_END = re.compile(r"^qt\.qpa\.wayland\.textinput: .*Got leave event for surface 0x0 ")
# How many times a bare window is run to hear Qt say such a line: it comes
# from a race, not every time.
BARE_TRIES = 12


def zoom_at(scale):
    """The whole zoom the README promises at a scale: the scale rounded,
    halves up."""
    return max(1, min(3, math.floor(scale + 0.5)))


def page_size(zoom):
    return (CLIENT_SIZE[0] * zoom, CLIENT_SIZE[1] * zoom)


def whole(logical, scale):
    """Device pixels of a logical length at scale, or None where they are
    not whole (Wayland's scales are 120ths)."""
    units = round(scale * 120)
    return logical * units // 120 if logical * units % 120 == 0 else None


def smallest_whole(device, scale, frame=0):
    """The smallest logical length, frame added, that makes a whole number of
    device pixels at scale and holds device inside the frame."""
    length = max(1, math.floor(device / scale) - 1)
    while whole(length + frame, scale) is None or whole(length + frame, scale) - round(frame * scale) < device:
        length += 1
    return length


def protocol_problems(window, scale, zoom, frame=(0, 0)):
    """What the protocol log shows wrong with a window at a fractional scale:
    a buffer that is not its logical size times the scale (the compositor
    resamples it), a window that cannot hold the page at zoom inside frame
    (cut), or one larger than the rounding needs (padded)."""
    if window.fractional is None:
        return ["no preferred fractional scale in the protocol log"]
    if abs(window.fractional - scale) > 1e-9:
        return [f"the preferred scale is {window.fractional}, the output's {scale}"]
    if not window.committed or not window.destination:
        return [f"no buffer with a viewport committed (buffer {window.committed}, viewport {window.destination})"]
    problems = []
    device = tuple(whole(d, scale) for d in window.destination)
    if None in device or device != window.committed:
        problems.append(f"buffer {window.committed} on a viewport of {window.destination} at {scale}:"
                        f" not 1:1, the compositor resamples it")
    page = page_size(zoom)
    for axis, name in ((0, "wide"), (1, "high")):
        inside = window.destination[axis] - frame[axis]
        if inside * scale < page[axis]:
            problems.append(f"{inside} logical pixels {name} inside the frame at {scale} cannot hold the page's"
                            f" {page[axis]}: cut")
        elif inside > smallest_whole(page[axis], scale, frame[axis]):
            problems.append(f"{inside} logical pixels {name} at {scale}: more than the page's {page[axis]}"
                            f" needs, padded")
    return problems


class Screen:
    """What sway's screenshot shows of the program's window."""

    def __init__(self, desktop, pid):
        self.shot = desktop.screenshot()
        self.rect = desktop.window_rect(pid)
        self.scale = desktop.scale


def find_page(screen, art, zoom):
    """The window's page at zoom, found within two device pixels of where
    sway lays the window out (it rounds a logical place to device pixels),
    by its first slot's card; None if no card lies there."""
    if not screen.rect:
        return None
    x, y = round(screen.rect[0] * screen.scale), round(screen.rect[1] * screen.scale)
    width, height = page_size(zoom)
    for dy in range(-2, 3):
        for dx in range(-2, 3):
            left, top = x + dx, y + dy
            page = screen.shot.crop((left, top, left + width, top + height))
            if art.card_at(page, 0, zoom) is not None:
                return page, (left, top)
    return None


def sharp_problems(screen, art, zoom, corner, window):
    """What a screenshot shows wrong of the page at zoom, drawn 1:1: the
    first deal in all six slots, the corner exactly the README's, the
    footer across the page, the pictures' and lines' colours only, white
    where the window is larger than the page. Returns (problems, deal)."""
    found = find_page(screen, art, zoom)
    if not found:
        return [f"no card at a zoom of {zoom} at the window's top-left corner {screen.rect}"], None
    page, (left, top) = found
    problems = []
    deal = tuple(art.card_at(page, s, zoom) for s in range(6))
    if None in deal or sorted(deal) != FIRST_SET:
        problems.append(f"the slots hold {deal}, not the whole first deal drawn at a zoom of {zoom}: cut or blended")
    if page.crop(tuple(v * zoom for v in CORNER)).tobytes() != corner.tobytes():
        problems.append(f"the corner differs from the README's at a zoom of {zoom}")
    footer = colour_box(page, BLUE, tuple(v * zoom for v in FOOTER_BAND))
    if not footer or footer[2] < page.width * 4 // 5:
        problems.append(f"the footer's ink at a zoom of {zoom} is {footer}: not across the page")
    stray = colours(page) - art.colours()
    if stray:
        problems.append(f"{len(stray)} colours on the page that no picture or line has, as {sorted(stray)[:3]}:"
                        f" blended or resampled")
    if window.destination:
        device = tuple(whole(d, screen.scale) or 0 for d in window.destination)
        shown = screen.shot.crop((left, top, left + device[0], top + device[1]))
        spare = Image.new("RGB", shown.size, WHITE)
        spare.paste(page, (0, 0))
        if shown.tobytes() != spare.tobytes():
            problems.append("the window's device pixels beyond the page are not all white")
    return problems, deal


def buffer_scale_of(scale):
    """The whole scale a compositor gives its output for a fractional one,
    and Qt before 6.5 draws at: the scale rounded up."""
    return math.ceil(scale - 1e-9)


def integer_problems(window, scale, frame=(0, 0)):
    """Where Qt does not speak the fractional scale protocol (6.4), what the
    protocol log shows wrong: the buffer must be the page at the output's
    whole scale, frame included where Qt draws one, all of it; the
    compositor then resamples it to the fractional scale."""
    whole_scale = buffer_scale_of(scale)
    page = page_size(zoom_at(whole_scale))
    want = (page[0] + frame[0] * whole_scale, page[1] + frame[1] * whole_scale)
    if (window.scale or 1) != whole_scale or window.committed != want:
        return [f"buffer {window.committed} at scale {window.scale}, want the page and frame {want} at {whole_scale}"]
    return []


def window_problems(window, scale, frame=(0, 0)):
    """What the protocol log shows wrong with the window at scale, as the
    program's Qt draws it: 1:1 at the fractional scale where it speaks the
    protocol, else whole at the scale rounded up."""
    if window.speaks_fractional:
        return protocol_problems(window, scale, zoom_at(scale), frame)
    return integer_problems(window, scale, frame)


def whole_problems(screen, window, scale):
    """Without the fractional scale protocol, sway shows the buffer whole on
    the window's logical size, resampled."""
    problems = integer_problems(window, scale)
    whole_scale = buffer_scale_of(scale)
    logical = tuple(v // whole_scale for v in page_size(zoom_at(whole_scale)))
    if not screen.rect or tuple(screen.rect[2:]) != logical:
        problems.append(f"sway shows the window as {screen.rect}, want {logical[0]}x{logical[1]} logical pixels")
    return problems


def qt_says(desktop, bare, scale):
    """The lines of QT_OWN that a bare Qt window of the page's size says
    under desktop, in up to BARE_TRIES runs."""
    heard = set()
    for attempt in range(BARE_TRIES):
        name = f"bare-{attempt}"
        proc = desktop.start([bare, str(CLIENT_SIZE[0]), str(CLIENT_SIZE[1])], log=name)
        poll_until(lambda: WindowLog(desktop.log(name)).committed and WindowLog(desktop.log(name)).fractional, 10)
        time.sleep(0.5)
        proc.terminate()
        proc.wait(10)
        heard |= set(said(desktop.log(name))) & QT_OWN
        if heard:
            break
    return heard


def speech_problems(desktop, bare, log, scale):
    """What the program said that a bare Qt window does not say as well."""
    lines = said(after_end_dropped(log))
    if set(lines) & QT_OWN:
        allowed = qt_says(desktop, bare, scale)
        lines = [line for line in lines if line not in allowed]
    return ["the program said:\n" + "\n".join(lines)] if lines else []


def after_end_dropped(log):
    """The log without the lines of QT_AT_END that come after the program
    destroyed its toplevel."""
    kept = []
    ended = False
    for line in log.splitlines():
        if re.search(ref("xdg_toplevel", r"\d+") + r"\.destroy\(\)", line):
            ended = True
        if not (ended and QT_AT_END.match(line)):
            kept.append(line)
    return "\n".join(kept)


def end(desktop, proc, log="program"):
    """Problems of the program's end on SIGTERM, each with the last the
    program said to the compositor."""
    problem = ends_on_sigterm(proc)
    if not problem:
        return []
    return [problem + "\n--- the program's last protocol lines\n" + "\n".join(desktop.log(log).splitlines()[-20:])]


def settle(check, timeout=SETTLE):
    """Polls check (returning problems) until it finds none or timeout
    passes; returns the last problems."""
    last = []

    def good():
        nonlocal last
        last = check()
        return not last
    poll_until(good, timeout, interval=0.1)
    return last


def on_sway(desktop, proc, art, corners, scale):
    """Problems of the window at desktop's scale, and the deal it shows."""
    zoom = zoom_at(scale)
    deal = None

    def check():
        nonlocal deal
        window = WindowLog(desktop.log("program"))
        screen = Screen(desktop, proc.pid)
        if not window.speaks_fractional:
            return whole_problems(screen, window, scale)
        problems = protocol_problems(window, scale, zoom)
        if problems:
            return problems
        problems, deal = sharp_problems(screen, art, zoom, corners[zoom], window)
        return problems
    problems = settle(check)
    return [f"at {scale}: {p}" for p in problems], deal


def corners_from(folder):
    return {zoom: Image.open(os.path.join(folder, f"corner-{zoom}x.png")).convert("RGB") for zoom in (1, 2)}


def sway(program, bare, pictures, shots, scale):
    """The whole page at its zoom, sharp, on sway at scale."""
    art = Art(pictures, zoom_at(scale))
    with Compositor("sway", scale) as desktop:
        proc = desktop.start([program, str(DEAL_NUMBER)])
        problems, _ = on_sway(desktop, proc, art, corners_from(shots), scale)
        problems += end(desktop, proc)
        problems += speech_problems(desktop, bare, desktop.log("program"), scale)
        if problems:
            problems.append("--- sway's log\n" + desktop.log("sway")[-3000:])
        return problems


def change(program, bare, pictures, shots):
    """Whole and sharp at 1.5; then within a second of each change of the
    output's scale, whole again, and then the same deal, sharp."""
    corners = corners_from(shots)
    with Compositor("sway", 1.5) as desktop:
        proc = desktop.start([program, str(DEAL_NUMBER)])
        problems, first = on_sway(desktop, proc, Art(pictures, 2), corners, 1.5)
        if problems:
            return problems + end(desktop, proc)
        for scale in (1.25, 2, 1.75):
            zoom = zoom_at(scale)
            before = len(desktop.log("program"))
            desktop.set_scale(scale)
            changed = time.monotonic()

            def refitted():
                window = WindowLog(desktop.log("program"))
                # Only once the new scale has reached the program, where its
                # Qt hears fractional scales at all.
                if window.speaks_fractional and (len(desktop.log("program")) == before
                                                 or window.fractional != scale):
                    return False
                return not window_problems(window, scale)
            if not poll_until(refitted, REFIT, interval=0.02):
                took = poll_until(refitted, SETTLE, interval=0.05)
                window = WindowLog(desktop.log("program"))
                problems.append(f"{scale}: not whole within {REFIT} s of the change"
                                + (f" (after {time.monotonic() - changed:.2f} s)" if took else
                                   f": {window_problems(window, scale)}"))
                continue
            found, deal = on_sway(desktop, proc, Art(pictures, zoom), corners, scale)
            problems += found
            if deal and deal != first:
                problems.append(f"{scale}: the slots hold {deal}, dealt {first} before the change")
        problems += end(desktop, proc)
        problems += speech_problems(desktop, bare, desktop.log("program"), 1.5)
        return problems


def frame_of(desktop, bare, scale):
    """The frame Qt draws around a window under desktop (logical pixels,
    width and height together), read off a bare window of the page's size:
    what it commits beyond its own size."""
    proc = desktop.start([bare, str(CLIENT_SIZE[0]), str(CLIENT_SIZE[1])], log="bare-frame")

    def logical():
        """The bare window's surface in logical pixels, once at its scale:
        the viewport's destination, or without one (Qt before 6.5) the
        buffer over its scale."""
        window = WindowLog(desktop.log("bare-frame"))
        if window.speaks_fractional:
            return window.fractional == scale and window.destination
        if not window.committed:
            return None
        whole_scale = window.scale or 1
        return (window.committed[0] // whole_scale, window.committed[1] // whole_scale)
    destination = poll_until(logical, SETTLE)
    time.sleep(1)
    destination = logical() or destination
    proc.terminate()
    proc.wait(10)
    if not destination:
        raise CompositorError("a bare Qt window committed nothing:\n" + desktop.log("bare-frame"))
    return (max(0, destination[0] - CLIENT_SIZE[0]), max(0, destination[1] - CLIENT_SIZE[1]))


def protocol(kind, program, bare, scale):
    """On kwin or mutter at scale: 1:1 and whole by the protocol log."""
    with Compositor(kind, scale) as desktop:
        frame = frame_of(desktop, bare, scale)
        proc = desktop.start([program, str(DEAL_NUMBER)])
        problems = settle(lambda: window_problems(WindowLog(desktop.log("program")), scale, frame))
        problems = [f"on {kind} at {scale} (Qt's frame {frame[0]}x{frame[1]}): {p}" for p in problems]
        problems += end(desktop, proc)
        problems += speech_problems(desktop, bare, desktop.log("program"), scale)
        if problems:
            problems.append(f"--- {kind}'s log\n" + desktop.log(kind)[-3000:])
        return problems


def main():
    args = sys.argv[1:]
    if len(args) == 6 and args[0] == "sway":
        return report(lambda: sway(*map(os.path.abspath, args[1:5]), float(args[5])))
    if len(args) == 5 and args[0] == "change":
        return report(lambda: change(*map(os.path.abspath, args[1:5])))
    if len(args) == 5 and args[0] == "protocol" and args[1] in ("kwin", "mutter"):
        return report(lambda: protocol(args[1], os.path.abspath(args[2]), os.path.abspath(args[3]), float(args[4])))
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
