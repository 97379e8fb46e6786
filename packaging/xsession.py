# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X display with a window manager, to run the program where no
one sees it and read its window back pixel for pixel.

Runs with Debian's /usr/bin/python3, which has python3-xlib and python3-pil.
"""

import os
import signal
import subprocess
import tempfile
import time

from PIL import Image
from Xlib import X, Xatom, display as xdisplay


class SessionError(RuntimeError):
    pass


def wait_for(what, probe, timeout):
    """Calls probe until it returns something true and returns that; gives
    up after timeout seconds, naming what was awaited."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise SessionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.05)


class XSession:
    """Xvfb on a free display, openbox on it, and a clean environment for
    the programs started there. Use as a context manager."""

    # Large enough for the window at twice its size, frame and all.
    def __init__(self, width=1920, height=1200, resources=None):
        self.size = (width, height)
        self.resources = resources
        self.processes = []
        self.tmp = tempfile.TemporaryDirectory(prefix="orvenna-x-")

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start(self):
        # Xvfb picks a free display itself and writes its number once it
        # accepts connections: no guessing, no race with other sessions.
        read_end, write_end = os.pipe()
        self.xvfb = self._spawn(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
             "-screen", "0", f"{self.size[0]}x{self.size[1]}x24"],
            "xvfb", pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            raise SessionError("Xvfb did not start: " + self.log("xvfb"))
        self.name = ":" + number.decode()
        self.display = xdisplay.Display(self.name)
        self.root = self.display.screen().root
        if self.resources:
            # What xrdb would load: Qt reads it when it connects.
            self.root.change_property(self.atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                                      self.resources.encode())
            self.display.sync()

        # openbox reads the user's configuration; an empty home keeps the
        # frames the same on every machine.
        self.wm = self._spawn(["openbox", "--sm-disable"], "openbox")
        wait_for("openbox to manage the screen",
                 lambda: self.wm.poll() is not None or self.root.get_full_property(
                     self.atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType), 10)
        if self.wm.poll() is not None:
            raise SessionError("openbox exited: " + self.log("openbox"))

    def environment(self):
        """The environment for a program on this display: nothing of the
        caller's desktop leaks in (no Wayland, no session bus, no settings)."""
        home = self._dir("home")
        env = {
            "PATH": "/usr/bin:/bin",
            "LANG": "C.UTF-8",
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_RUNTIME_DIR": self._dir("runtime"),
            "DISPLAY": self.name,
            "QT_QPA_PLATFORM": "xcb",
        }
        env.update(sanitizer_options())
        return env

    def _spawn(self, argv, log, env=None, **kwargs):
        out = open(os.path.join(self.tmp.name, log + ".log"), "wb")
        if env is None:
            env = {"PATH": "/usr/bin:/bin", "HOME": self._dir("home")}
            if hasattr(self, "name"):
                env["DISPLAY"] = self.name
        try:
            p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.STDOUT, env=env, **kwargs)
        finally:
            out.close()
        self.processes.append(p)
        return p

    def _dir(self, name):
        d = os.path.join(self.tmp.name, name)
        os.makedirs(d, mode=0o700, exist_ok=True)
        return d

    def start(self, argv, extra_env=None, log="program"):
        """Starts a program on this display; its output goes to log (see
        log()). Ended by close() if it is still running then."""
        env = self.environment()
        env.update(extra_env or {})
        return self._spawn(argv, log, env=env)

    def log(self, name):
        try:
            with open(os.path.join(self.tmp.name, name + ".log"), errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def atom(self, name):
        return self.display.intern_atom(name)

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.processes = []
        if getattr(self, "display", None):
            try:
                self.display.close()
            except Exception:
                pass
            self.display = None
        self.tmp.cleanup()

    # --- windows -----------------------------------------------------------

    def managed_window_of(self, pid, timeout=15):
        """The top-level window of process pid once the window manager has
        framed it and it is on screen."""
        clients = self.atom("_NET_CLIENT_LIST")
        wm_pid = self.atom("_NET_WM_PID")

        def probe():
            prop = self.root.get_full_property(clients, Xatom.WINDOW)
            for wid in (prop.value if prop else []):
                w = self.display.create_resource_object("window", wid)
                p = w.get_full_property(wm_pid, Xatom.CARDINAL)
                if p and p.value[0] == pid and w.get_attributes().map_state == X.IsViewable:
                    return w
            return None
        return wait_for(f"a window of process {pid}", probe, timeout)

    def frame_of(self, window):
        """The window manager's frame around window: its child of the root."""
        w = window
        while True:
            parent = w.query_tree().parent
            if parent.id == self.root.id:
                return w
            w = parent

    def grab(self, window):
        """What window shows, as an RGB image; a frame's picture includes the
        window it frames. Read from the window itself, not from the screen
        at its place, so that a window moving meanwhile is still read whole."""
        g = window.get_geometry()
        raw = window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (g.width, g.height), raw.data, "raw", "BGRX")

    def click(self, window, x, y):
        """A left click at (x, y) of window, through the X server's test
        extension: the program sees it as a real mouse."""
        subprocess.run(["xdotool", "mousemove", "--window", str(window.id), str(x), str(y),
                        "click", "1"], env=self.environment(), check=True, timeout=10,
                       stdout=subprocess.DEVNULL)


def sanitizer_options():
    """The caller's settings for a sanitized build, which must reach the
    program through any clean environment made for it."""
    return {k: v for k, v in os.environ.items()
            if k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")}


def count_colour(image, rgb, box=None):
    """Pixels of exactly colour rgb, in box (left, top, right, bottom) if given."""
    region = image.crop(box) if box else image
    return sum(1 for p in region.getdata() if p == rgb)


GREEN = (0, 128, 0)   # the trick's questions and answers
RED = (255, 0, 0)     # what the figure says while it thinks
BLUE = (0, 0, 255)    # the footer, drawn on every page
