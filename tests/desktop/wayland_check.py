# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on Wayland, under a headless Weston of its own:

  wayland_check.py PROGRAM SCALE APP_ID
  wayland_check.py log-formats

The window must come up on the wayland platform, titled, with a buffer of
the page at the output's scale (the page alone where Qt draws no frame of
its own, a little more where it does), close on SIGTERM with status 0, and
Qt must print nothing about the platform. Where the window lies is the
compositor's to choose, and Wayland tells no client.

Wayland's own protocol log (WAYLAND_DEBUG=1) shows what the program asks of
the compositor; no X display is given, so Qt cannot fall back to xcb.

log-formats reads a piece of each release's protocol log, so that both are
read whichever libwayland the machine has.
"""

import os
import sys
import time

from requirements import CAPTION, CLIENT_SIZE
from wayland import Compositor, CompositorError, PROTOCOL_LINE, WindowLog, said
from xsession import ends_on_sigterm


def app_id_of(log):
    """The app id the program gives its toplevel window, or None."""
    return WindowLog(log).app_id


def parse_window(log):
    """From the protocol log, the title and the latest buffer size committed
    to the toplevel's surface, or None for what did not happen yet."""
    window = WindowLog(log)
    return window.title, window.scale, window.committed


# The window's part of a scale-2 protocol log as each libwayland writes it,
# with the cursor's surface committing a smaller buffer after the window's:
# the size read must be the window's. (title, scale, size) is what a reader
# finds in it.
LOG_FORMATS = [
    ("libwayland 1.21, Debian 12", """\
[2886581.953]  -> xdg_wm_base@3.get_xdg_surface(new id xdg_surface@13, wl_surface@7)
[2886581.987]  -> xdg_toplevel@14.set_title("Orvenna")
[2886582.004]  -> wl_surface@7.set_buffer_scale(2)
[2886698.270]  -> wl_surface@7.commit()
[2886701.640]  -> wl_shm_pool@17.create_buffer(new id wl_buffer@19, 0, 934, 1058, 3736, 0)
[2886759.795]  -> wl_surface@7.attach(wl_buffer@19, 0, 0)
[2886759.808]  -> wl_surface@7.commit()
[2886760.101]  -> wl_shm_pool@21.create_buffer(new id wl_buffer@22, 0, 48, 48, 192, 0)
[2886760.120]  -> wl_surface@8.attach(wl_buffer@22, 0, 0)
[2886760.130]  -> wl_surface@8.commit()
""", ("Orvenna", 2, (934, 1058))),
    ("libwayland 1.23, Debian 13", """\
[2892714.600] {Default Queue}  -> xdg_wm_base#3.get_xdg_surface(new id xdg_surface#14, wl_surface#13)
[2892714.669] {Default Queue}  -> xdg_toplevel#15.set_title("Orvenna")
[2892714.712] {Default Queue}  -> wl_surface#13.set_buffer_scale(2)
[2892716.483] {Default Queue}  -> wl_surface#13.commit()
[2892717.687] {Default Queue}  -> wl_shm_pool#16.create_buffer(new id wl_buffer#17, 0, 934, 1058, 3736, 0)
[2892775.825] {Default Queue}  -> wl_surface#13.attach(wl_buffer#17, 0, 0)
[2892775.841] {Default Queue}  -> wl_surface#13.commit()
[2892776.002] {Default Queue}  -> wl_shm_pool#20.create_buffer(new id wl_buffer#21, 0, 48, 48, 192, 0)
[2892776.020] {Default Queue}  -> wl_surface#12.attach(wl_buffer#21, 0, 0)
[2892776.031] {Default Queue}  -> wl_surface#12.commit()
""", ("Orvenna", 2, (934, 1058))),
]


# The window's part of a protocol log at a fractional scale of 1.5 (Qt 6.8,
# Debian 13): the viewport and fractional scale asked for before the surface
# becomes a toplevel, a first buffer at the output's whole scale, the
# preferred scale, then a configure of the first size that the window
# answers with its own. (preferred scale, viewport destination, buffer,
# configures) is what a reader finds in it.
FRACTIONAL_LOG = ("libwayland 1.23, Debian 13, a scale of 1.5", """\
[  47361.201] {Default Queue}  -> wp_fractional_scale_manager_v1#7.get_fractional_scale(new id wp_fractional_scale_v1#27, wl_surface#26)
[  47361.230] {Default Queue}  -> wp_viewporter#6.get_viewport(new id wp_viewport#31, wl_surface#26)
[  47361.262] {Default Queue}  -> xdg_wm_base#3.get_xdg_surface(new id xdg_surface#28, wl_surface#26)
[  47361.270] {Default Queue}  -> xdg_surface#28.get_toplevel(new id xdg_toplevel#29)
[  47361.301] {Default Queue}  -> xdg_toplevel#29.set_title("Orvenna")
[  47361.592] {Default Queue}  -> wp_viewport#31.set_destination(461, 496)
[  47361.608] {Default Queue}  -> wl_surface#26.commit()
[  47361.917] {Default Queue} xdg_toplevel#29.configure(0, 0, array[0])
[  47362.206] {Default Queue}  -> wl_shm_pool#32.create_buffer(new id wl_buffer#33, 0, 922, 992, 3688, 0)
[  47362.854] {Default Queue}  -> wl_surface#26.attach(wl_buffer#33, 0, 0)
[  47362.863] {Default Queue}  -> wl_surface#26.commit()
[  47363.615] {Default Queue} wp_fractional_scale_v1#27.preferred_scale(180)
[  47363.731] {Default Queue} xdg_toplevel#29.configure(461, 496, array[4])
[  47363.795] {Default Queue}  -> wp_viewport#31.set_destination(616, 662)
[  47363.880] {Default Queue}  -> wl_shm_pool#37.create_buffer(new id wl_buffer#38, 0, 924, 993, 3696, 0)
[  47363.893] {Default Queue}  -> wl_surface#26.attach(wl_buffer#38, 0, 0)
[  47363.901] {Default Queue}  -> wl_surface#26.commit()
[  47364.001] {Default Queue}  -> wl_shm_pool#40.create_buffer(new id wl_buffer#41, 0, 48, 48, 192, 0)
[  47364.020] {Default Queue}  -> wl_surface#12.attach(wl_buffer#41, 0, 0)
[  47364.031] {Default Queue}  -> wl_surface#12.commit()
""", (1.5, (616, 662), (924, 993), [(0, 0), (461, 496)]))


def log_formats():
    """Each release's protocol log gives the window's title, scale and size,
    and at a fractional scale its preferred scale, viewport and configures:
    a parser that knows one format sees no window on the other release."""
    problems = []
    for name, log, want in LOG_FORMATS:
        got = parse_window(log)
        if got != want:
            problems.append(f"{name}: read (title, scale, size) {got}, the log says {want}")
        elif any(not PROTOCOL_LINE.match(line) for line in log.splitlines()):
            problems.append(f"{name}: a protocol line would count as the program's own output")
    name, log, want = FRACTIONAL_LOG
    window = WindowLog(log)
    got = (window.fractional, window.destination, window.committed, window.configures)
    if got != want:
        problems.append(f"{name}: read (scale, destination, buffer, configures) {got}, the log says {want}")
    return problems


def run_once(program, scale, app_id, weston, framed):
    """Runs the program once on the running Weston; returns what is wrong."""
    problems = []
    extra = {} if framed else {"QT_WAYLAND_DISABLE_WINDOWDECORATION": "1"}
    log_name = "framed" if framed else "frameless"
    proc = weston.start([program], extra, log=log_name)
    try:
        def shown():
            title, used_scale, size = parse_window(weston.log(log_name))
            return size is not None and title is not None and used_scale is not None
        try:
            wait(lambda: shown() or proc.poll() is not None, "a window with a buffer", 20)
        except RuntimeError as e:
            problems.append(str(e))
        if proc.poll() is not None:
            problems.append(f"the program ended by itself, status {proc.returncode}")

        log = weston.log(log_name)
        title, used_scale, size = parse_window(log)
        # The page at the output's scale, one page pixel to one buffer pixel.
        want = (CLIENT_SIZE[0] * scale, CLIENT_SIZE[1] * scale)
        if title != CAPTION:
            problems.append(f"window title is {title!r}, want {CAPTION!r}")
        # A Wayland desktop finds the window's entry, name and icon by it.
        if app_id_of(log) != app_id:
            problems.append(f"app id is {app_id_of(log)!r}, the desktop entry's is {app_id!r}")
        if used_scale != scale:
            problems.append(f"buffer scale is {used_scale}, the output's is {scale}")
        if framed:
            # Qt draws its own frame around the page, so the buffer is a little larger.
            if not size or size[0] < want[0] or size[1] < want[1]:
                problems.append(f"committed buffer is {size}, want at least {want[0]}x{want[1]}")
        elif size != want:
            problems.append(f"without a frame the committed buffer is {size}, want the page's {want[0]}x{want[1]}")

        if proc.poll() is None:
            problem = ends_on_sigterm(proc)
            if problem:
                problems.append(problem)
        lines = said(weston.log(log_name))
        if lines:
            problems.append("the program said:\n" + "\n".join(lines))
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    what = "with Qt's frame" if framed else "without a frame"
    return [f"{what}: {p}" for p in problems]


def main():
    if sys.argv[1:] == ["log-formats"]:
        problems = log_formats()
        for p in problems:
            print(p)
        return 1 if problems else 0
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, scale, app_id = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    problems = []
    try:
        with Compositor("weston", scale) as weston:
            # As a user sees it, with the frame Qt draws itself around the
            # page; then without it, where the buffer is the page alone.
            for framed in (True, False):
                problems += run_once(program, scale, app_id, weston, framed)
            if problems:
                print("--- weston log\n" + weston.log("weston"))
    except CompositorError as e:
        problems.append(str(e))
    for p in problems:
        print(p)
    return 1 if problems else 0


def wait(probe, what, timeout):
    deadline = time.monotonic() + timeout
    while not probe():
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.05)


if __name__ == "__main__":
    sys.exit(main())
