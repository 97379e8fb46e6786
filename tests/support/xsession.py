# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X session to run the program where no one sees it: Xvfb on a
free display, openbox managing its windows and, where asked, a D-Bus session
bus. Everything that starts an X server for the project's tests, benchmark
and screenshots comes through here, and so do the helpers they share: poll
until something holds, find a process's window, grab what a window shows,
read a process's CPU time.

Runs with Debian's /usr/bin/python3, which has python3-xlib and python3-pil.
"""

import ctypes
import os
import select
import signal
import subprocess
import tempfile
import time
from pathlib import Path

from PIL import Image
from Xlib import X, Xatom, Xutil, display as xdisplay, error as xerror
from Xlib.ext import xfixes  # noqa: F401  registers get_cursor_image

HERE = Path(__file__).resolve().parent


class SessionError(RuntimeError):
    pass


def poll_until(predicate, timeout, interval=0.05):
    """Calls predicate until it returns something true and returns that, or
    None once timeout seconds have passed."""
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


def sanitizer_options():
    """The caller's settings for a sanitized build, which must reach the
    program through the clean environment made for it."""
    return {k: v for k, v in os.environ.items() if k in ('ASAN_OPTIONS', 'UBSAN_OPTIONS', 'LSAN_OPTIONS')}


_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # When CTest kills a test on time-out, its X server and programs go too.
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def stop(process, grace=3.0):
    """Ends a process: politely first, then for sure."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def threads_of(pid):
    """Where each thread of a running process waits, as the kernel tells it
    (name, state, the kernel function it sleeps in, the system call it is
    in): enough to tell a program stuck in its event loop's poll from one
    stuck on a lock, without a debugger."""
    lines = []
    for task in sorted(Path(f'/proc/{pid}/task').glob('*'), key=lambda t: int(t.name)):
        def read(name):
            try:
                return (task / name).read_text(errors='replace').strip()
            except OSError:
                return '?'
        state = read('stat').rpartition(')')[2].split()[:1] or ['?']
        syscall = read('syscall').split()[:1] or ['?']
        lines.append(f'  thread {task.name} {read("comm")}: state {state[0]}, waits in {read("wchan") or "-"},'
                     f' system call {syscall[0]}')
    return '\n'.join(lines)


def ends_on_sigterm(process, timeout=10):
    """Ends a program as a desktop session does, with SIGTERM. Returns ''
    when it ends with status 0 within timeout, else what went wrong (with
    where its threads wait, when it is still running); one still running
    then is killed."""
    process.send_signal(signal.SIGTERM)
    try:
        status = process.wait(timeout)
    except subprocess.TimeoutExpired:
        threads = threads_of(process.pid)
        stop(process)
        return f'still running {timeout} s after SIGTERM; its threads:\n{threads}'
    return '' if status == 0 else f'exited with status {status} on SIGTERM'


class XSession:
    """Xvfb on a free display with openbox, and a clean environment for the
    programs started there. Use as a context manager, or call close().

    size       the screen, in pixels
    dpi        the desktop's font resolution (Xft.dpi), as a desktop set to
               scale its programs would publish it; None leaves it unset
    bus        also start a D-Bus session bus, as a desktop has: without one
               Qt's D-Bus client forks to autolaunch its own
    accessibility
               True: also start the accessibility bus on the session bus and
               turn accessibility on (org.a11y.Status IsEnabled), as a screen
               reader does when it starts; 'off': start the bus and leave
               accessibility off, as a desktop does where no screen reader
               runs yet; either implies bus
    """

    def __init__(self, size=(1280, 1024), dpi=None, bus=False, accessibility=False):
        self.size = size
        self.dpi = dpi
        self.want_bus = bus or accessibility
        self.processes = []
        self.display = None
        self.bus_address = None
        self.tmp = tempfile.TemporaryDirectory(prefix='orvenna-x-')
        try:
            self._start_xvfb()
            if self.want_bus:
                self._start_bus()
            if accessibility:
                self._start_accessibility(on=accessibility != 'off')
            self._start_openbox()
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- starting

    def _start_xvfb(self):
        # Xvfb picks a free display itself and writes its number once it
        # accepts connections: no guessing, no race with other sessions.
        read_end, write_end = os.pipe()
        self.xvfb = self.spawn(['Xvfb', '-displayfd', str(write_end), '-nolisten', 'tcp',
                                '-screen', '0', f'{self.size[0]}x{self.size[1]}x24'],
                               'xvfb', env=self._base_env(), pass_fds=(write_end,))
        os.close(write_end)
        number = b''
        end = time.monotonic() + 20
        try:
            while not number.endswith(b'\n'):
                if not select.select([read_end], [], [], max(0.0, end - time.monotonic()))[0]:
                    raise SessionError('Xvfb did not tell its display number')
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise SessionError('Xvfb ended: ' + self.log('xvfb'))
                number += chunk
        finally:
            os.close(read_end)
        self.name = ':' + number.decode().strip()
        self.display = xdisplay.Display(self.name)
        self.root = self.display.screen().root
        self.display.xfixes_query_version()
        if self.dpi:
            # What xrdb would load; Qt reads it when it connects.
            self.root.change_property(self.atom('RESOURCE_MANAGER'), Xatom.STRING, 8,
                                      f'Xft.dpi:\t{self.dpi}\n'.encode())
            self.display.sync()

    def _start_bus(self):
        bus = self.spawn(['dbus-daemon', '--session', '--nofork', '--nopidfile', '--print-address=1'],
                         'dbus', env=self._base_env(), stdout=subprocess.PIPE)
        # The address comes once the bus listens.
        if not select.select([bus.stdout], [], [], 20)[0]:
            raise SessionError('the session bus did not start: ' + self.log('dbus'))
        self.bus_address = bus.stdout.readline().decode().strip()
        if not self.bus_address:
            raise SessionError('the session bus did not start: ' + self.log('dbus'))

    def _start_accessibility(self, on):
        # Imported here: only sessions with accessibility need GLib.
        from gi.repository import Gio, GLib

        # The launcher keeps IsEnabled in GSettings: in memory, not in dconf.
        self.spawn(['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'], 'at-spi',
                   env=dict(self.environment(), GSETTINGS_BACKEND='memory'))
        bus = Gio.DBusConnection.new_for_address_sync(
            self.bus_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)

        def call(interface, method, args, reply):
            # Never start a second launcher through D-Bus activation.
            return bus.call_sync('org.a11y.Bus', '/org/a11y/bus', interface, method, args,
                                 reply, Gio.DBusCallFlags.NO_AUTO_START, 5000, None)

        def address():
            try:
                return call('org.a11y.Bus', 'GetAddress', None, GLib.VariantType('(s)')).unpack()[0]
            except GLib.Error:
                return None
        try:
            if not poll_until(address, 20):
                raise SessionError('the accessibility bus did not start: ' + self.log('at-spi'))
            if on:
                call('org.freedesktop.DBus.Properties', 'Set',
                     GLib.Variant('(ssv)', ('org.a11y.Status', 'IsEnabled', GLib.Variant('b', True))), None)
        finally:
            bus.close_sync(None)

    def _start_openbox(self):
        # Our own configuration and an empty home: the same frames on every
        # machine, and no key or mouse bindings that random clicks could set off.
        self.wm = self.spawn(['openbox', '--sm-disable', '--config-file', str(HERE / 'openbox-rc.xml')],
                             'openbox', env=self.environment())
        check = self.atom('_NET_SUPPORTING_WM_CHECK')
        ready = poll_until(lambda: self.wm.poll() is not None
                           or self.root.get_full_property(check, X.AnyPropertyType), 20)
        if not ready or self.wm.poll() is not None:
            raise SessionError('openbox did not start: ' + self.log('openbox'))
        self._wait_until_managing()

    def _wait_until_managing(self, timeout=20):
        """openbox publishes its check window before it takes on new
        windows, and a window mapped in between is never managed (seen with
        a panel mapped at once on a loaded machine). A small probe window is
        mapped, again every half second, until openbox lists it as a client;
        then it goes, and openbox lets go of it: Xlib hands its id to the next
        window made here, which openbox would take for the probe."""
        probe = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOutput, X.CopyFromParent)
        clients = self.atom('_NET_CLIENT_LIST')

        def listed():
            prop = self.root.get_full_property(clients, Xatom.WINDOW)
            return prop is not None and probe.id in prop.value
        try:
            end = time.monotonic() + timeout
            while not listed():
                if time.monotonic() > end or self.wm.poll() is not None:
                    raise SessionError('openbox takes on no windows: ' + self.log('openbox'))
                probe.map()
                self.display.sync()
                poll_until(listed, 0.5, interval=0.02)
        finally:
            probe.destroy()
            self.display.sync()
        if not poll_until(lambda: not listed(), timeout, interval=0.02):
            raise SessionError('openbox holds on to a window that is gone: ' + self.log('openbox'))

    def _dir(self, name):
        d = os.path.join(self.tmp.name, name)
        os.makedirs(d, mode=0o700, exist_ok=True)
        return d

    def _base_env(self):
        return {'PATH': '/usr/bin:/bin', 'LANG': 'C.UTF-8', 'HOME': self._dir('home')}

    def environment(self):
        """The environment for a program on this display: nothing of the
        caller's desktop leaks in (no Wayland, no settings, no other bus)."""
        home = self._dir('home')
        env = dict(self._base_env(),
                   XDG_CONFIG_HOME=os.path.join(home, '.config'),
                   XDG_RUNTIME_DIR=self._dir('runtime'),
                   DISPLAY=self.name,
                   QT_QPA_PLATFORM='xcb')
        if self.bus_address:
            env['DBUS_SESSION_BUS_ADDRESS'] = self.bus_address
        env.update(sanitizer_options())
        return env

    def spawn(self, argv, log, env=None, stdout=None, die_with_parent=True, **kwargs):
        """Starts argv with its output in the log named log (see log());
        ended by close() if it is still running then. A process that dies
        with its parent costs a full fork of this Python to start, which a
        benchmark of start-up time would measure too."""
        with open(os.path.join(self.tmp.name, log + '.log'), 'ab') as out:
            p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=stdout or out,
                                 stderr=out if stdout else subprocess.STDOUT,
                                 env=self.environment() if env is None else env,
                                 preexec_fn=_die_with_parent if die_with_parent else None, **kwargs)
        self.processes.append(p)
        return p

    def start(self, argv, extra_env=None, log='program', stdout=None, die_with_parent=True):
        """Starts a program on this display."""
        env = self.environment()
        env.update(extra_env or {})
        return self.spawn(argv, log, env=env, stdout=stdout, die_with_parent=die_with_parent, cwd=self.tmp.name)

    def log(self, name):
        try:
            return Path(self.tmp.name, name + '.log').read_text(errors='replace')
        except OSError:
            return ''

    def close(self):
        # Last started, first ended: programs before openbox, the bus, the server.
        for p in reversed(self.processes):
            stop(p)
            if p.stdout:
                p.stdout.close()
        self.processes = []
        if self.display is not None:
            try:
                self.display.close()
            except Exception:
                pass
            self.display = None
        self.tmp.cleanup()

    # -- the server

    def atom(self, name):
        return self.display.intern_atom(name)

    def xdotool(self, *args):
        """Runs xdotool on this display; returns what it printed."""
        return subprocess.run(['xdotool', *map(str, args)], env=self.environment(), check=True,
                              timeout=120, capture_output=True, text=True).stdout.strip()

    def move_pointer(self, x, y):
        """Moves the pointer to screen point (x, y) and waits until it is there."""
        # xdotool's --sync waits for a movement, long, even when there is none to make.
        here = self.root.query_pointer()
        if (here.root_x, here.root_y) != (x, y):
            self.xdotool('mousemove', '--sync', x, y)

    def cursor(self):
        """What the cursor on the screen looks like now."""
        c = self.display.xfixes_get_cursor_image(self.root)
        return (c.width, c.height, c.xhot, c.yhot, tuple(c.cursor_image))

    # -- windows

    def window_of(self, pid, timeout=30):
        """The top-level window of process pid once the window manager has
        framed it and it is on screen, or None after timeout seconds."""
        clients, wm_pid = self.atom('_NET_CLIENT_LIST'), self.atom('_NET_WM_PID')

        def probe():
            prop = self.root.get_full_property(clients, Xatom.WINDOW)
            for wid in prop.value if prop else []:
                w = self.display.create_resource_object('window', wid)
                try:
                    p = w.get_full_property(wm_pid, Xatom.CARDINAL)
                    if p and p.value[0] == pid and w.get_attributes().map_state == X.IsViewable:
                        return w
                except xerror.XError:
                    pass
            return None
        return poll_until(probe, timeout)

    def frame_of(self, window):
        """The window manager's frame around window: its child of the root."""
        w = window
        while True:
            parent = w.query_tree().parent
            if parent.id == self.root.id:
                return w
            w = parent

    def frame_rect(self, window):
        """(x, y, width, height) of window's frame on the screen, from where
        the client lies and the extents the window manager publishes."""
        left, right, top, bottom = window.get_full_property(
            self.atom('_NET_FRAME_EXTENTS'), Xatom.CARDINAL).value
        origin = self.root.translate_coords(window, 0, 0)
        g = window.get_geometry()
        return (origin.x - left, origin.y - top, g.width + left + right, g.height + top + bottom)

    def grab(self, window):
        """What window shows, as an RGB image; a frame's picture includes the
        window it frames. Read from the window itself, not from the screen
        at its place, so that a window moving meanwhile is still read whole."""
        g = window.get_geometry()
        raw = window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes('RGB', (g.width, g.height), raw.data, 'raw', 'BGRX')

    # -- the screen

    def work_area(self):
        """(x, y, width, height) of the screen without its panels, as the
        window manager publishes it (_NET_WORKAREA, first desktop)."""
        prop = self.root.get_full_property(self.atom('_NET_WORKAREA'), Xatom.CARDINAL)
        return tuple(prop.value[:4]) if prop else None

    def screen_size(self):
        g = self.root.get_geometry()
        return (g.width, g.height)

    def add_top_panel(self, height, timeout=10):
        """Maps a dock window across the top of the screen that reserves
        height pixels with a strut, as a desktop's panel does, and waits
        until the window manager's work area leaves them out. The panel
        stays until the session closes."""
        width = self.screen_size()[0]
        panel = self.root.create_window(0, 0, width, height, 0, X.CopyFromParent, X.InputOutput,
                                        X.CopyFromParent, background_pixel=self.display.screen().black_pixel)
        # Where the program asks: else openbox places it like any window.
        panel.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=0, y=0, width=width, height=height)
        panel.change_property(self.atom('_NET_WM_WINDOW_TYPE'), Xatom.ATOM, 32,
                              [self.atom('_NET_WM_WINDOW_TYPE_DOCK')])
        # left, right, top, bottom; then for the top: from x 0 to the last column
        panel.change_property(self.atom('_NET_WM_STRUT'), Xatom.CARDINAL, 32, [0, 0, height, 0])
        panel.change_property(self.atom('_NET_WM_STRUT_PARTIAL'), Xatom.CARDINAL, 32,
                              [0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0])
        panel.map()
        self.display.sync()

        def in_place():
            at = self.root.translate_coords(panel, 0, 0)
            return (at.x, at.y) == (0, 0) and (self.work_area() or (0, 0))[1] >= height
        if not poll_until(in_place, timeout):
            at = self.root.translate_coords(panel, 0, 0)
            raise SessionError(f'the panel lies at ({at.x}, {at.y}), not at the top, or the work area '
                               f'{self.work_area()} keeps it')
        return panel

    def resize_screen(self, width, height, timeout=10):
        """Changes the screen's size while programs run, as xrandr does on
        a desktop, and waits until the window manager's work area fits it."""
        env = self.environment()

        def xrandr(*args):
            return subprocess.run(['xrandr', *map(str, args)], env=env, check=True, timeout=30,
                                  capture_output=True, text=True).stdout
        # Xvfb offers its starting size only; a new mode of the wanted size
        # goes to its one output, with a frame buffer of the same size.
        output = next(line.split()[0] for line in xrandr('--query').splitlines() if ' connected' in line)
        mode = f'orvenna-{width}x{height}'
        if mode not in xrandr('--query'):
            xrandr('--newmode', mode, 0, width, 0, 0, 0, height, 0, 0, 0)
            xrandr('--addmode', output, mode)
        xrandr('--output', output, '--mode', mode, '--fb', f'{width}x{height}')

        def fits():
            area = self.work_area()
            return (self.screen_size() == (width, height) and area
                    and area[0] + area[2] <= width and area[1] + area[3] <= height)
        if not poll_until(fits, timeout):
            raise SessionError(f'the screen is {self.screen_size()} with work area {self.work_area()},'
                               f' not {width}x{height}')
