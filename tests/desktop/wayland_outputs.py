# SPDX-License-Identifier: GPL-3.0-or-later
"""The window whole and centred on the outputs that laptops and monitors
have, at the scales their users pick, under headless compositors:

  wayland_outputs.py sway    PROGRAM PICTURES_JSON SCREENSHOTS [WIDTHxHEIGHT@SCALE ...]
  wayland_outputs.py desktop KIND PROGRAM BARE SCALE

PROGRAM is the build's orvenna_fixed_deal, BARE its orvenna_bare_window,
PICTURES_JSON the build's pictures.json, SCREENSHOTS the README's
screenshots (docs/screenshots), KIND kwin or mutter.

sway:
Without cases, every output of OUTPUTS at every scale of SCALES whose
logical screen is at least 640 x 480. One sway serves them all: the output
is given each size and scale in turn, as a user who plugs in another screen
does, and the program is started afresh on it.

For each, the program's window must be:
- at the zoom the README's rule gives: the scale rounded (1.5 up), lowered
  while the window at that zoom and ROOM around it (a title bar, borders and
  a panel, which Wayland tells no program of) do not fit the logical
  screen; where the program's Qt hears no fractional scale (6.4), the scale
  it draws at is the output's whole one, rounded up;
- mapped once at its final size: every buffer it commits shows the same
  logical size, so it never grows (or shrinks) after sway has placed it;
- whole on the screen, title bar and borders included, and centred within
  CENTRED logical pixels as sway centres a window: its borders included,
  its title bar left out;
- in a screenshot (grim), the page at that zoom where sway laid the window
  out: one to one (the first deal, the README's corner exactly, only the
  pictures' and lines' colours) where sway does not resample the output,
  that is where the output's logical size is whole and Qt draws at the
  output's scale (Qt 6.8; Qt 6.4 at a whole scale); elsewhere sway resamples every window on the output, and the
  page must still be there whole: its white top-left corner and its blue
  footer, across the page, at its bottom. Qt 6.4 at a whole scale is 1:1
  as well.

desktop: on kwin_wayland or mutter with one 1920 x 1080 output at SCALE,
the same by what the compositor itself reports: the protocol log shows the
window at the README's zoom, 1:1, mapped once at its final size (Qt's own
frame included where the compositor draws none, measured on a bare Qt
window); the compositor's report of the window's frame (kwin's scripting,
mutter's placement log) shows it whole on the output and centred.
"""

import math
import os
import sys

from e2e import FOOTER_BAND, Art
from requirements import BLUE, CLIENT_SIZE, WHITE
from screenshots import DEAL_NUMBER
from wayland import Compositor, WindowLog, report
from wayland_scales import (Screen, buffer_scale_of, corners_from, end, frame_of, page_size, protocol_problems,
                            settle, sharp_problems, smallest_whole, whole, zoom_at)

# Laptops' and monitors' outputs, device pixels, and the scales their users pick.
OUTPUTS = [(1366, 768), (1920, 1080), (2560, 1440), (2880, 1800), (3840, 2160)]
SCALES = [1, 1.25, 1.5, 1.75, 2]
SMALLEST = (640, 480)
# The README's room around the window where the desktop tells no program
# where its panels are, logical pixels: borders of 4 either side and below,
# and above the page a title bar of 32 and a panel of 44.
ROOM = (4 + 4, 32 + 44 + 4)
# How far from the screen's centre sway may put the framed window: it
# centres on whole logical pixels.
CENTRED = 2


def logical_screen(size, scale):
    """The logical size sway gives an output, each side rounded down as
    sway lays out."""
    return tuple(int(d / scale) for d in size)


def readme_zoom(scale, screen):
    """The zoom the README's rule gives at scale on a logical screen."""
    zoom = zoom_at(scale)
    while zoom > 1:
        width = smallest_whole(CLIENT_SIZE[0] * zoom, scale)
        height = smallest_whole(CLIENT_SIZE[1] * zoom, scale)
        if width + ROOM[0] <= screen[0] and height + ROOM[1] <= screen[1]:
            break
        zoom -= 1
    return zoom


def cases():
    return [(size, scale) for size in OUTPUTS for scale in SCALES
            if all(s >= m for s, m in zip(logical_screen(size, scale), SMALLEST))]


def logical_sizes(window, buffer_scale):
    """The logical size of each buffer the window committed: the viewport's
    destination where there is one, else the buffer over its scale."""
    return [destination or (buffer[0] // buffer_scale, buffer[1] // buffer_scale)
            for buffer, destination in window.commits]


def whole_scale_problems(window, scale, zoom):
    """Where Qt hears no fractional scale (6.4): the buffer is the page at
    zoom at the output's whole scale, which sway then shrinks, and no more
    than whole logical pixels need."""
    whole_scale = buffer_scale_of(scale)
    # A window is whole logical pixels: the page at 1 on a scale of 2 (461
    # wide) takes 231 of them, a device column more than the page.
    want = tuple(math.ceil(p / whole_scale) * whole_scale for p in page_size(zoom))
    if (window.scale or 1) != whole_scale or window.committed != want:
        return [f"buffer {window.committed} at scale {window.scale}, want {want}: the page at {zoom} at {whole_scale}"]
    return []


def placed_problems(centred, whole_frame, screen):
    """The window whole on the screen, with all that the compositor draws
    around it (whole_frame), and centred as the compositor centres it
    (centred: sway leaves its title bar out)."""
    if not centred:
        return ["the compositor shows no window"]
    problems = []
    x, y, width, height = whole_frame
    if x < 0 or y < 0 or x + width > screen[0] or y + height > screen[1]:
        problems.append(f"the framed window {whole_frame} runs off the screen of {screen[0]}x{screen[1]}")
    x, y, width, height = centred
    off = (abs(x - (screen[0] - x - width)) / 2, abs(y - (screen[1] - y - height)) / 2)
    if max(off) > CENTRED:
        problems.append(f"the window {centred} is {off[0]}, {off[1]} logical pixels off the screen's centre")
    return problems


def resampled_problems(shot, content, scale, zoom, drawn_at):
    """Where sway resamples the output: the window's device pixels on the
    screen, the page's white top-left corner, and its blue footer across
    the page in the footer's rows. The page was drawn at zoom for a ratio
    of drawn_at, and sway shows it at scale."""
    box = tuple(round(v * scale) for v in (content[0], content[1], content[0] + content[2], content[1] + content[3]))
    if box[0] < 0 or box[1] < 0 or box[2] > shot.width or box[3] > shot.height:
        return [f"the window's device pixels {box} run off the screenshot of {shot.width}x{shot.height}"]
    shown = scale / drawn_at * zoom  # screen pixels a design pixel
    problems = []
    corner = shot.getpixel((box[0] + 1, box[1] + 1))
    if max(abs(c - w) for c, w in zip(corner, WHITE)) > 24:
        problems.append(f"the page's top-left corner is {corner}, not white")
    band = (box[0], box[1] + math.floor(FOOTER_BAND[1] * shown) - 1,
            box[0] + math.ceil(CLIENT_SIZE[0] * shown), box[1] + math.ceil(FOOTER_BAND[3] * shown) + 1)
    part = shot.crop(band)
    pixels = part.load()
    blue = [x for x in range(part.width) for y in range(part.height)
            if max(abs(c - b) for c, b in zip(pixels[x, y], BLUE)) <= 60]
    span = (min(blue), max(blue)) if blue else None
    if not span or span[1] - span[0] < part.width * 3 // 5:
        problems.append(f"the footer's blue ink in {band} spans {span}: not across the page")
    return problems


def drawn_ratio(window, scale):
    """The ratio the program draws at: the output's scale where Qt speaks
    the fractional scale protocol, the whole scale above it where not."""
    return scale if window.speaks_fractional else buffer_scale_of(scale)


def size_problems(window, scale, screen, frame=(0, 0)):
    """The zoom the README promises the window on a logical screen at
    scale, and the problems of its buffers: at that zoom, 1:1 where Qt
    speaks the fractional scale (inside Qt's own frame, if it draws one),
    at the whole scale where it does not, and one logical size throughout
    (mapped once)."""
    zoom = readme_zoom(drawn_ratio(window, scale), screen)
    if window.speaks_fractional:
        problems = protocol_problems(window, scale, zoom, frame)
    else:
        problems = whole_scale_problems(window, scale, zoom)
    sizes = logical_sizes(window, window.scale or 1)
    if len(set(sizes)) > 1:
        problems.append(f"the window's logical size went {sizes}: not mapped once at its final size")
    return zoom, problems


def case(desktop, program, pictures, corners, size, scale):
    """Problems of the program on sway's output of size at scale."""
    rect = desktop.set_output(size, scale)
    screen = rect[2:]
    name = f"program-{size[0]}x{size[1]}-{scale}"
    proc = desktop.start([program, str(DEAL_NUMBER)], log=name)
    one_to_one = all(whole(s, scale) is not None for s in screen) and all(
        s * scale == d for s, d in zip(screen, size))

    def sharp(window):
        """Whether sway shows the window 1:1: the output not resampled and
        the buffer at the output's scale (Qt 6.4 draws at the whole scale
        above a fractional one)."""
        return one_to_one and (window.speaks_fractional or scale == buffer_scale_of(scale))

    def check():
        window = WindowLog(desktop.log(name))
        if not window.committed:
            return ["no buffer committed"]
        zoom, problems = size_problems(window, scale, screen)
        place = desktop.frame_place(proc.pid)
        problems += placed_problems(*place) if place else ["sway shows no window"]
        if problems:
            return problems
        shown = Screen(desktop, proc.pid)
        if sharp(window):
            found, _ = sharp_problems(shown, Art(pictures, zoom), zoom, corners[zoom], window)
            return found
        return resampled_problems(shown.shot, shown.rect, scale, zoom, drawn_ratio(window, scale))
    problems = settle(check)
    window = WindowLog(desktop.log(name))
    place = desktop.frame_place(proc.pid)
    problems += end(desktop, proc, name)
    seen = (f"window {window.destination or window.committed} at ({place[0][0]}, {place[0][1]}) on"
            f" {place[2][0]}x{place[2][1]}" if place else "no window")
    print(f"{size[0]}x{size[1]} at {scale}: {seen}, {'1:1' if sharp(window) else 'resampled'}", flush=True)
    return [f"{size[0]}x{size[1]} at {scale}: {p}" for p in problems]


def parse_case(text):
    size, scale = text.split("@")
    return tuple(int(v) for v in size.split("x")), float(scale)


def sway(program, pictures, shots, wanted):
    wanted = wanted or cases()
    corners = corners_from(shots)
    problems = []
    first_size, first_scale = wanted[0]
    with Compositor("sway", first_scale, size=first_size) as desktop:
        for size, scale in wanted:
            problems += case(desktop, program, pictures, corners, size, scale)
        if problems:
            problems.append("--- sway's log\n" + desktop.log("sway")[-2000:])
    return problems


LAPTOP = (1920, 1080)


def on_desktop(kind, program, bare, scale):
    """Problems of the program on kind's 1080p output at scale."""
    with Compositor(kind, scale, size=LAPTOP) as desktop:
        frame = frame_of(desktop, bare, scale)
        proc = desktop.start([program, str(DEAL_NUMBER)])
        screen = logical_screen(LAPTOP, scale)

        def check():
            window = WindowLog(desktop.log("program"))
            if not window.committed:
                return ["no buffer committed"]
            _, problems = size_problems(window, scale, screen, frame)
            place = desktop.frame_place(proc.pid)
            if not place:
                return problems + [f"{kind} reports no place for the window"]
            return problems + placed_problems(*place)
        problems = settle(check)
        window = WindowLog(desktop.log("program"))
        place = desktop.frame_place(proc.pid)
        print(f"{kind} at {scale}: window {window.destination or window.committed} in a frame of"
              f" {place[1] if place else None} on {place[2] if place else None}", flush=True)
        problems += end(desktop, proc)
        problems = [f"on {kind} at {scale} (Qt's frame {frame[0]}x{frame[1]}): {p}" for p in problems]
        if problems:
            problems.append(f"--- {kind}'s log\n" + desktop.log(kind)[-3000:])
        return problems


def main():
    args = sys.argv[1:]
    if len(args) >= 4 and args[0] == "sway":
        return report(lambda: sway(*map(os.path.abspath, args[1:4]), [parse_case(c) for c in args[4:]]))
    if len(args) == 5 and args[0] == "desktop" and args[1] in ("kwin", "mutter"):
        return report(lambda: on_desktop(args[1], os.path.abspath(args[2]), os.path.abspath(args[3]), float(args[4])))
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
