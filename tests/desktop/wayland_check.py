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
import re
import shutil
import signal
import socket as socket_module
import subprocess
import sys
import tempfile
import time

from requirements import CAPTION, CLIENT_SIZE
from xsession import sanitizer_options
# Every line of the protocol log starts with a time stamp in brackets.
PROTOCOL_LINE = re.compile(r"^\[\s*\d+\.\d+\]")


def ref(interface, number=r"(\d+)"):
    """A pattern for the object of interface with number in the protocol
    log, or for any such object with its number captured: libwayland 1.21
    (Debian 12) writes wl_surface@13, 1.23 (Debian 13) wl_surface#13."""
    return re.escape(interface) + "[@#]" + number


def app_id_of(log):
    """The app id the program gives its toplevel window, or None."""
    ids = re.findall(ref("xdg_toplevel", r"\d+") + r"\.set_app_id\(\"(.*)\"\)", log)
    return ids[-1] if ids else None


def parse_window(log):
    """From the protocol log, the title and the latest buffer size committed
    to the toplevel's surface, or None for what did not happen yet."""
    surface = None
    title = None
    scale = None
    buffers = {}
    attached = None
    committed = None
    for line in log.splitlines():
        m = re.search(r"get_xdg_surface\(new id " + ref("xdg_surface") + ", " + ref("wl_surface") + r"\)", line)
        if m and surface is None:
            surface = ref("wl_surface", m.group(2))
        m = re.search(ref("xdg_toplevel") + r"\.set_title\(\"(.*)\"\)", line)
        if m:
            title = m.group(2)

        m = re.search(r"create_buffer\(new id " + ref("wl_buffer") + r", \d+, (\d+), (\d+),", line)
        if m:
            buffers[m.group(1)] = (int(m.group(2)), int(m.group(3)))
        if surface:
            m = re.search(surface + r"\.set_buffer_scale\((\d+)\)", line)
            if m:
                scale = int(m.group(1))
            m = re.search(surface + r"\.attach\(" + ref("wl_buffer") + ", ", line)
            if m:
                attached = buffers.get(m.group(1))
            if re.search(surface + r"\.commit\(\)", line) and attached:
                committed = attached
    return title, scale, committed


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


def log_formats():
    """Each release's protocol log gives the window's title, scale and size:
    a parser that knows one format sees no window on the other release."""
    problems = []
    for name, log, want in LOG_FORMATS:
        got = parse_window(log)
        if got != want:
            problems.append(f"{name}: read (title, scale, size) {got}, the log says {want}")
        elif any(not PROTOCOL_LINE.match(line) for line in log.splitlines()):
            problems.append(f"{name}: a protocol line would count as the program's own output")
    return problems


def run_once(program, scale, app_id, runtime, socket, base, framed):
    """Runs the program once on the running Weston; returns what is wrong."""
    problems = []
    client_log = os.path.join(runtime, "client.log")
    env = dict(base, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=socket, WAYLAND_DEBUG="1",
               **sanitizer_options())
    if not framed:
        env["QT_WAYLAND_DISABLE_WINDOWDECORATION"] = "1"
    proc = None
    try:
        with open(client_log, "wb") as log:
            proc = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT)

        def shown():
            title, used_scale, size = parse_window(read(client_log))
            return size is not None and title is not None and used_scale is not None
        try:
            wait(lambda: shown() or proc.poll() is not None, "a window with a buffer", 20)
        except RuntimeError as e:
            problems.append(str(e))
        if proc.poll() is not None:
            problems.append(f"the program ended by itself, status {proc.returncode}")

        title, used_scale, size = parse_window(read(client_log))
        # The page at the output's scale, one page pixel to one buffer pixel.
        want = (CLIENT_SIZE[0] * scale, CLIENT_SIZE[1] * scale)
        if title != CAPTION:
            problems.append(f"window title is {title!r}, want {CAPTION!r}")
        # A Wayland desktop finds the window's entry, name and icon by it.
        if app_id_of(read(client_log)) != app_id:
            problems.append(f"app id is {app_id_of(read(client_log))!r}, the desktop entry's is {app_id!r}")
        if used_scale != scale:
            problems.append(f"buffer scale is {used_scale}, the output's is {scale}")
        if framed:
            # Qt draws its own frame around the page, so the buffer is a little larger.
            if not size or size[0] < want[0] or size[1] < want[1]:
                problems.append(f"committed buffer is {size}, want at least {want[0]}x{want[1]}")
        elif size != want:
            problems.append(f"without a frame the committed buffer is {size}, want the page's {want[0]}x{want[1]}")

        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                status = proc.wait(10)
                if status != 0:
                    problems.append(f"exited with status {status} on SIGTERM")
            except subprocess.TimeoutExpired:
                problems.append("still running 10 s after SIGTERM")
        said = [line for line in read(client_log).splitlines() if not PROTOCOL_LINE.match(line)]
        if said:
            problems.append("the program said:\n" + "\n".join(said))
    finally:
        if proc and proc.poll() is None:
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
    runtime = tempfile.mkdtemp(prefix="orvenna-wl-")
    os.chmod(runtime, 0o700)
    socket = f"orvenna-{os.getpid()}"
    weston = None
    problems = []
    try:
        base = {"PATH": "/usr/bin:/bin", "HOME": runtime, "XDG_RUNTIME_DIR": runtime,
                "LANG": "C.UTF-8"}
        weston_log = os.path.join(runtime, "weston.log")
        weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={socket}", "--idle-time=0",
             "--no-config", f"--scale={scale}", f"--log={weston_log}"],
            env=base, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        wait(lambda: listening(os.path.join(runtime, socket)) or weston.poll() is not None,
             "Weston's socket", 15)
        if weston.poll() is not None:
            raise RuntimeError(f"weston exited with status {weston.returncode}:\n" + read(weston_log))

        # As a user sees it, with the frame Qt draws itself around the page;
        # then without it, where the buffer is the page alone.
        for framed in (True, False):
            problems += run_once(program, scale, app_id, runtime, socket, base, framed)
    except RuntimeError as e:
        problems.append(str(e))
    finally:
        if weston and weston.poll() is None:
            weston.terminate()
            try:
                weston.wait(5)
            except subprocess.TimeoutExpired:
                weston.kill()
                weston.wait()
        if problems:
            print("--- weston log\n" + read(os.path.join(runtime, "weston.log")))
        shutil.rmtree(runtime, ignore_errors=True)
    for p in problems:
        print(p)
    return 1 if problems else 0


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def listening(path):
    """True once a Wayland server accepts connections at path: the socket's
    file exists a moment before the server listens on it, and a client
    that connects in between fails to start."""
    with socket_module.socket(socket_module.AF_UNIX, socket_module.SOCK_STREAM) as probe:
        try:
            probe.connect(path)
        except OSError:
            return False
    return True


def wait(probe, what, timeout):
    deadline = time.monotonic() + timeout
    while not probe():
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.05)


if __name__ == "__main__":
    sys.exit(main())
