# SPDX-License-Identifier: GPL-3.0-or-later
"""Headless Wayland compositors to run the program where no one sees it:
sway, mutter, kwin_wayland and Weston, each at an output scale given, in a
private runtime folder. Everything that starts a compositor for the Wayland
tests comes through here, and so does what they share: the protocol log's
reader, a screenshot of sway's output, a scale changed while programs run.

  with Compositor('sway', 1.5) as desktop:
      proc = desktop.start([program])
      ...

sway refuses to run as root, so where the tests run as root (a fresh
Debian root, CI) it runs as the unprivileged user nobody; the programs
under test stay the caller's. kwin_wayland carries a file capability
(CAP_SYS_NICE) that a container or chroot may refuse to honour: it is then
run from a copy without it.

Runs with Debian's /usr/bin/python3, which has python3-pil.
"""

import json
import os
import pwd
import re
import shutil
import socket as socket_module
import stat
import subprocess
import tempfile
import time
from pathlib import Path

from xsession import poll_until, sanitizer_options, stop, _die_with_parent

# Every line of the protocol log starts with a time stamp in brackets.
PROTOCOL_LINE = re.compile(r"^\[\s*\d+\.\d+\]")
# Output size, in device pixels: room for the page at 2 and a frame, and a
# whole number of logical pixels at every scale the tests use (1.25, 1.5,
# 1.75, 2: 210 is a multiple of 5, 3, 7 and 2). Where an output's logical
# size is not whole (3840 at 1.75 is 2194.29), sway lays windows out on
# whole logical pixels and then resamples the whole output a little.
OUTPUT_SIZE = (3780, 2100)


class CompositorError(RuntimeError):
    pass


def ref(interface, number=r"(\d+)"):
    """A pattern for the object of interface with number in the protocol
    log, or for any such object with its number captured: libwayland 1.21
    (Debian 12) writes wl_surface@13, 1.23 (Debian 13) wl_surface#13."""
    return re.escape(interface) + "[@#]" + number


class WindowLog:
    """What the protocol log says of the program's toplevel window, up to
    the last line read: its title, app id, buffer scale, the latest buffer
    committed to its surface, the preferred fractional scale, the viewport's
    destination (logical) and the configures the compositor sent."""

    def __init__(self, log):
        self.title = None
        self.app_id = None
        self.scale = None              # wl_surface.set_buffer_scale
        self.committed = None          # (width, height) of the buffer last committed
        self.destination = None        # wp_viewport.set_destination, as committed
        self.fractional = None         # wp_fractional_scale_v1.preferred_scale / 120
        self.speaks_fractional = False # the program asked for its surface's fractional scale
        self.configures = []           # xdg_toplevel.configure sizes, in order
        self.geometry = None           # xdg_surface.set_window_geometry, last
        self.commits = []              # (buffer, destination) at each commit with a buffer
        surface = None
        viewport = None
        fraction = None
        toplevel = None
        xdg_surface = None
        buffers = {}
        attached = None
        pending_destination = None
        lines = [line for line in log.splitlines() if PROTOCOL_LINE.match(line)]
        # The toplevel's surface first: Qt asks for its viewport and its
        # fractional scale before it makes it a toplevel.
        for line in lines:
            m = re.search(r"get_xdg_surface\(new id " + ref("xdg_surface") + ", " + ref("wl_surface") + r"\)", line)
            if m:
                xdg_surface = ref("xdg_surface", m.group(1))
                surface = ref("wl_surface", m.group(2))
                break
        for line in lines:
            if xdg_surface and toplevel is None:
                m = re.search(xdg_surface + r"\.get_toplevel\(new id " + ref("xdg_toplevel") + r"\)", line)
                if m:
                    toplevel = ref("xdg_toplevel", m.group(1))
            m = re.search(ref("xdg_toplevel", r"\d+") + r"\.set_title\(\"(.*)\"\)", line)
            if m:
                self.title = m.group(1)
            m = re.search(ref("xdg_toplevel", r"\d+") + r"\.set_app_id\(\"(.*)\"\)", line)
            if m:
                self.app_id = m.group(1)
            m = re.search(r"create_buffer\(new id " + ref("wl_buffer") + r", \d+, (\d+), (\d+),", line)
            if m:
                buffers[m.group(1)] = (int(m.group(2)), int(m.group(3)))
            if not surface:
                continue
            m = re.search(r"get_viewport\(new id " + ref("wp_viewport") + ", " + surface + r"\)", line)
            if m:
                viewport = ref("wp_viewport", m.group(1))
            m = re.search(r"get_fractional_scale\(new id " + ref("wp_fractional_scale_v1") + ", " + surface + r"\)",
                          line)
            if m:
                fraction = ref("wp_fractional_scale_v1", m.group(1))
                self.speaks_fractional = True
            if fraction:
                m = re.search(fraction + r"\.preferred_scale\((\d+)\)", line)
                if m:
                    self.fractional = int(m.group(1)) / 120
            if viewport:
                m = re.search(viewport + r"\.set_destination\((-?\d+), (-?\d+)\)", line)
                if m:
                    pending_destination = (int(m.group(1)), int(m.group(2)))
            if toplevel:
                m = re.search(toplevel + r"\.configure\((-?\d+), (-?\d+), ", line)
                if m:
                    self.configures.append((int(m.group(1)), int(m.group(2))))
            if xdg_surface:
                m = re.search(xdg_surface + r"\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\)", line)
                if m:
                    self.geometry = tuple(int(v) for v in m.groups())
            m = re.search(surface + r"\.set_buffer_scale\((\d+)\)", line)
            if m:
                self.scale = int(m.group(1))
            m = re.search(surface + r"\.attach\(" + ref("wl_buffer") + ", ", line)
            if m:
                attached = buffers.get(m.group(1))
            if re.search(surface + r"\.commit\(\)", line):
                if pending_destination is not None:
                    self.destination = None if pending_destination == (-1, -1) else pending_destination
                    pending_destination = None
                if attached:
                    self.committed = attached
                    self.commits.append((attached, self.destination))
                    attached = None


def report(check):
    """A test's end: runs check (which returns the problems it found),
    prints them, and gives the exit status (1 where there are any). A
    compositor that fails to start is a problem too."""
    try:
        problems = check()
    except CompositorError as e:
        problems = [str(e)]
    for p in problems:
        print(p)
    return 1 if problems else 0


def said(log):
    """The lines of a program's output that are not the protocol log's."""
    return [line for line in log.splitlines() if line.strip() and not PROTOCOL_LINE.match(line)]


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


def scale_text(scale):
    return f"{scale:g}"


class Compositor:
    """A headless compositor (kind: sway, mutter, kwin or weston) with one
    output of OUTPUT_SIZE at scale, and a clean environment for programs
    started on it. Use as a context manager, or call close()."""

    def __init__(self, kind, scale, size=OUTPUT_SIZE):
        self.kind = kind
        self.scale = scale
        self.size = size
        self.processes = []
        self.tmp = tempfile.TemporaryDirectory(prefix=f"orvenna-{kind}-")
        self.runtime = os.path.join(self.tmp.name, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.socket = f"orvenna-{kind}-{os.getpid()}"
        self.user = None
        try:
            getattr(self, "_start_" + kind)()
            if not poll_until(lambda: listening(os.path.join(self.runtime, self.socket))
                              or self.server.poll() is not None, 30):
                raise CompositorError(f"{kind} did not listen in 30 s:\n" + self.log(kind))
            if self.server.poll() is not None:
                raise CompositorError(f"{kind} ended with status {self.server.returncode}:\n" + self.log(kind))
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- starting

    def _base_env(self):
        return {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "HOME": self._dir("home", self.user),
                "XDG_RUNTIME_DIR": self.runtime, "XDG_CONFIG_HOME": self._dir("config", self.user)}

    def _dir(self, name, owner=None):
        d = os.path.join(self.tmp.name, name)
        os.makedirs(d, mode=0o700, exist_ok=True)
        if owner:
            os.chown(d, owner.pw_uid, owner.pw_gid)
        return d

    def _start_sway(self):
        width, height = self.size
        config = Path(self.tmp.name, "sway.config")
        config.write_text(
            f"output HEADLESS-1 resolution {width}x{height} position 0,0 scale {scale_text(self.scale)}\n"
            "xwayland disable\n")
        argv = ["sway", "--config", str(config)]
        if os.getuid() == 0:
            # sway will not run as root; nobody owns the runtime folder and
            # the socket, which root's programs reach all the same.
            self.user = pwd.getpwnam("nobody")
            os.chmod(self.tmp.name, 0o755)
            os.chmod(config, 0o644)
            os.chown(self.runtime, self.user.pw_uid, self.user.pw_gid)
            top = os.stat("/").st_mode
            if not top & stat.S_IXOTH:
                # A root whose top folder only root may enter (a chroot made
                # from a private temporary folder, as a fresh CI root is)
                # keeps nobody from sway's own libraries. Entering it, as on
                # any installed system, is all sway needs; not reading it.
                os.chmod("/", stat.S_IMODE(top) | stat.S_IXGRP | stat.S_IXOTH)
            argv = ["setpriv", f"--reuid={self.user.pw_uid}", f"--regid={self.user.pw_gid}", "--clear-groups"] + argv
        env = dict(self._base_env(), WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                   WLR_LIBINPUT_NO_DEVICES="1")
        self.server = self.spawn(argv, "sway", env)
        self.sway_socket = None
        # sway names its socket itself: the first wayland-N in its runtime folder.
        found = poll_until(lambda: self.server.poll() is not None
                           or sorted(p.name for p in Path(self.runtime).glob("wayland-*") if p.suffix != ".lock"), 30)
        if not isinstance(found, list):
            raise CompositorError("sway made no socket:\n" + self.log("sway"))
        self.socket = found[0]

    def _start_weston(self):
        # Weston scales by whole numbers only.
        self.server = self.spawn(
            ["weston", "--backend=headless-backend.so", f"--socket={self.socket}", "--idle-time=0",
             "--no-config", f"--scale={int(self.scale)}", f"--width={self.size[0]}", f"--height={self.size[1]}"],
            "weston", self._base_env())

    def _start_mutter(self):
        # mutter makes its virtual monitor at a scale of 1; a fractional
        # scale needs its experimental framebuffer scaling (as GNOME's
        # settings turn on for 125 %, 150 %, ...), and is then set through
        # its display configuration on the session bus, as GNOME's settings do.
        width, height = self.size
        settings = Path(self._dir("config"), "glib-2.0", "settings")
        settings.mkdir(parents=True)
        (settings / "keyfile").write_text("[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n")
        env = dict(self._base_env(), GSETTINGS_BACKEND="keyfile", DBUS_SESSION_BUS_ADDRESS=self._session_bus())
        # Its debugging topics log where it places each window, and why.
        env.update(MUTTER_DEBUG="placement,workarea,window-ops")
        self.server = self.spawn(["mutter", "--headless", "--wayland", "--no-x11", "--wayland-display", self.socket,
                                  "--virtual-monitor", f"{width}x{height}"], "mutter", env)
        if self.scale != 1:
            if not poll_until(lambda: listening(os.path.join(self.runtime, self.socket)) or self.server.poll(), 30):
                raise CompositorError("mutter did not listen in 30 s:\n" + self.log("mutter"))
            self._mutter_scale(self.scale)

    def _session_bus(self):
        """A session bus of the compositor's own: mutter's display
        configuration and kwin's scripting are reached on it."""
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                         "dbus", self._base_env(), stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise CompositorError(f"the session bus for {self.kind} did not start: " + self.log("dbus"))
        self.bus_address = address
        return address

    def _mutter_scale(self, scale):
        from gi.repository import Gio, GLib
        bus = Gio.DBusConnection.new_for_address_sync(
            self.bus_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        try:
            def call(method, args):
                return bus.call_sync("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                     "org.gnome.Mutter.DisplayConfig", method, args, None,
                                     Gio.DBusCallFlags.NONE, 10000, None)

            def state():
                try:
                    return call("GetCurrentState", None).unpack()
                except GLib.Error:
                    return None
            current = poll_until(state, 30)
            if not current:
                raise CompositorError("mutter's display configuration did not answer:\n" + self.log("mutter"))
            serial, monitors, _, _ = current
            (connector, *_), modes, _ = monitors[0]
            mode = next(m for m in modes if m[6].get("is-current"))
            if not any(abs(s - scale) < 1e-6 for s in mode[5]):
                raise CompositorError(f"mutter offers no scale {scale} for {mode[1]}x{mode[2]}: {mode[5]}")
            call("ApplyMonitorsConfig", GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (
                serial, 1, [(0, 0, scale, 0, True, [(connector, mode[0], {})])], {})))
        finally:
            bus.close_sync(None)

    def _start_kwin(self):
        width, height = self.size
        # kwin's own --scale only multiplies the output's mode; the output's
        # scale comes from its output configuration, read at start.
        output = {"connectorName": "Virtual-0", "mode": {"width": width, "height": height, "refreshRate": 60000},
                  "scale": self.scale, "transform": "Normal"}
        setup = {"lidClosed": False, "outputs": [{"enabled": True, "outputIndex": 0, "position": {"x": 0, "y": 0},
                                                   "priority": 0}]}
        Path(self._dir("config"), "kwinoutputconfig.json").write_text(json.dumps(
            [{"name": "outputs", "data": [output]}, {"name": "setups", "data": [setup]}]))
        # A copy holds no file capability: nothing for a chroot to refuse.
        copy = os.path.join(self.tmp.name, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), copy)
        env = dict(self._base_env(), QT_QPA_PLATFORM="offscreen", DBUS_SESSION_BUS_ADDRESS=self._session_bus(),
                   QT_LOGGING_RULES="kwin_scripting.debug=true;js.debug=true;qml.debug=true")
        self.server = self.spawn([copy, "--virtual", "--no-lockscreen", "--no-global-shortcuts", "--socket", self.socket,
                                  "--width", str(width), "--height", str(height)], "kwin", env)

    def spawn(self, argv, log, env, stdout=None):
        with open(os.path.join(self.tmp.name, log + ".log"), "ab") as out:
            p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=stdout or out,
                                 stderr=out, env=env, preexec_fn=_die_with_parent, cwd=self.tmp.name)
        self.processes.append(p)
        return p

    # -- programs

    def environment(self):
        """The environment for a Qt program on this compositor: nothing of
        the caller's desktop leaks in, and no X display to fall back on."""
        # A runtime folder of the program's own: Qt warns of one that another
        # user owns (sway's, as nobody); the socket is named by its path.
        runtime = self._dir("client-runtime")
        env = dict(PATH="/usr/bin:/bin", LANG="C.UTF-8", HOME=self._dir("client-home"), XDG_RUNTIME_DIR=runtime,
                   WAYLAND_DISPLAY=os.path.join(self.runtime, self.socket), QT_QPA_PLATFORM="wayland")
        env.update(sanitizer_options())
        return env

    def start(self, argv, extra_env=None, log="program"):
        """Starts a program with the protocol log (WAYLAND_DEBUG) in the log
        named log, beside whatever it prints."""
        env = dict(self.environment(), WAYLAND_DEBUG="1")
        env.update(extra_env or {})
        return self.spawn(argv, log, env)

    def log(self, name):
        try:
            return Path(self.tmp.name, name + ".log").read_text(errors="replace")
        except OSError:
            return ""

    # -- where the compositor put a window, as it tells it

    def frame_place(self, pid):
        """(x, y, width, height) of pid's window's frame as the compositor
        centres it, the same with everything it draws around the window,
        and (width, height) of the output, logical pixels, as the
        compositor itself reports them: sway's tree, a script kwin runs,
        mutter's placement log. None while it tells none."""
        if self.kind == "sway":
            frames = self.frame_rects(pid)
            output = json.loads(self.swaymsg("-t", "get_outputs", "--raw"))[0]["rect"]
            return frames and (*frames, (output["width"], output["height"]))
        return getattr(self, "_place_" + self.kind)(pid)

    def _bus_call(self, name, path, interface, method, args, reply):
        from gi.repository import Gio, GLib
        bus = Gio.DBusConnection.new_for_address_sync(
            self.bus_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        try:
            return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply) if reply else None,
                                 Gio.DBusCallFlags.NONE, 10000, None).unpack()
        finally:
            bus.close_sync(None)

    def _place_kwin(self, pid):
        from gi.repository import GLib
        tag = f"orvenna-place-{time.monotonic_ns()}"
        script = Path(self.tmp.name, tag + ".js")
        script.write_text(
            "for (const w of workspace.windowList()) {\n"
            f"  if (w.pid !== {pid}) continue;\n"
            "  const f = w.frameGeometry, o = w.output.geometry;\n"
            f"  print('{tag}', f.x, f.y, f.width, f.height, o.width, o.height);\n"
            "}\n")
        (number,) = self._bus_call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript",
                                   GLib.Variant("(ss)", (str(script), tag)), "(i)")
        self._bus_call("org.kde.KWin", f"/Scripting/Script{number}", "org.kde.kwin.Script", "run", None, None)
        line = poll_until(lambda: next((l for l in self.log("kwin").splitlines() if tag in l), None), 10)
        self._bus_call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                       GLib.Variant("(s)", (tag,)), "(b)")
        if not line:
            return None
        values = [round(float(v)) for v in line.split(tag, 1)[1].split()]
        return tuple(values[:4]), tuple(values[:4]), tuple(values[4:6])

    def _place_mutter(self, pid):
        # mutter logs, by title and not by process, that it centred the
        # window on a monitor's work area and the frame's fixed size, but
        # not the place it comes to: that is the size centred on the area,
        # as mutter centres (the window with the program's caption, which
        # no other program under test has).
        from requirements import CAPTION
        log = self.log("mutter")
        title = r"\S+ \(" + re.escape(CAPTION) + r"\)"
        if not re.search(r"PLACEMENT: Centered window " + title + " on monitor", log):
            return None
        sizes = re.findall(r"WINDOW_OPS: Window " + title + r" .* min size (\d+)x(\d+) max size (\d+)x(\d+)", log)
        areas = re.findall(r"WORKAREA: Window " + title + r" monitor \d+ has work area (-?\d+),(-?\d+) (\d+) x (\d+)",
                           log)
        if not sizes or not areas or sizes[-1][:2] != sizes[-1][2:]:
            return None
        width, height = (int(v) for v in sizes[-1][:2])
        x, y, area_width, area_height = (int(v) for v in areas[-1])
        frame = (x + (area_width - width) // 2, y + (area_height - height) // 2, width, height)
        return frame, frame, (area_width, area_height)

    # -- sway's own tools

    def swaymsg(self, *args):
        env = dict(self.environment(), SWAYSOCK=self._sway_ipc())
        return subprocess.run(["swaymsg", *args], env=env, check=True, timeout=30,
                              capture_output=True, text=True).stdout

    def _sway_ipc(self):
        if not self.sway_socket:
            found = poll_until(lambda: sorted(Path(self.runtime).glob("sway-ipc.*.sock")), 10)
            if not found:
                raise CompositorError("sway has no IPC socket:\n" + self.log("sway"))
            self.sway_socket = str(found[0])
        return self.sway_socket

    def set_scale(self, scale):
        """Changes the output's scale while programs run, as a user does in
        the desktop's display settings."""
        if self.kind != "sway":
            raise CompositorError(f"changing the scale on {self.kind} is not supported here")
        self.swaymsg("output", "*", "scale", scale_text(scale))
        self.scale = scale

    def set_output(self, size, scale):
        """Gives sway's one output another size (device pixels) and scale,
        as a user who plugs in another screen or changes its scale does;
        returns the output's rectangle as sway lays it out (logical pixels)."""
        if self.kind != "sway":
            raise CompositorError(f"changing the output on {self.kind} is not supported here")
        self.swaymsg("output", "HEADLESS-1", "resolution", f"{size[0]}x{size[1]}", "position", "0", "0",
                     "scale", scale_text(scale))
        self.size, self.scale = size, scale

        def laid_out():
            output = json.loads(self.swaymsg("-t", "get_outputs", "--raw"))[0]
            mode = output.get("current_mode") or {}
            if (mode.get("width"), mode.get("height")) != tuple(size) or abs(output["scale"] - scale) > 1e-6:
                return None
            r = output["rect"]
            return (r["x"], r["y"], r["width"], r["height"])
        rect = poll_until(laid_out, 10)
        if not rect:
            raise CompositorError(f"sway did not take the output {size} at {scale}:\n" + self.log("sway")[-2000:])
        return rect

    def frame_rects(self, pid):
        """(x, y, width, height) of pid's window with sway's borders, and
        with its title bar above them as well, in logical pixels; None while
        sway shows none. sway centres the first on the output."""
        node = self._node(pid)
        if not node:
            return None
        r = node["rect"]
        bordered = (r["x"], r["y"], r["width"], r["height"])
        title = node.get("deco_rect", {}).get("height", 0)
        return bordered, (r["x"], r["y"] - title, r["width"], r["height"] + title)

    def _node(self, pid):
        def find(node):
            if node.get("pid") == pid and node.get("type") in ("con", "floating_con"):
                return node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                hit = find(child)
                if hit:
                    return hit
            return None
        return find(json.loads(self.swaymsg("-t", "get_tree", "--raw")))

    def window_rect(self, pid):
        """(x, y, width, height) of pid's window's content in sway's layout,
        in logical pixels, or None while sway shows none."""
        node = self._node(pid)
        if not node:
            return None
        r, w = node["rect"], node["window_rect"]
        return (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])

    def screenshot(self):
        """The whole output as sway shows it, in device pixels (grim)."""
        from PIL import Image
        path = os.path.join(self.tmp.name, f"shot-{time.monotonic_ns()}.png")
        subprocess.run(["grim", "-t", "png", "-l", "0", path], env=self.environment(), check=True, timeout=60,
                       capture_output=True)
        with Image.open(path) as shot:
            image = shot.convert("RGB")
        os.remove(path)
        return image

    def close(self):
        for p in reversed(self.processes):
            stop(p)
            if p.stdout:
                p.stdout.close()
        self.processes = []
        self.tmp.cleanup()
