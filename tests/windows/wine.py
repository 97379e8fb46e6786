# SPDX-License-Identifier: GPL-3.0-or-later
"""What the Windows tests share: the Windows build run under Wine in a
private X session (tests/support/xsession.py: Xvfb and openbox), with a Wine
prefix of its own, and looked at through the e2e fixture
(tests/support/e2e.py) exactly as the Linux program is.

Every test file is runnable by hand:

  python3 tests/windows/test_play.py --exe build-windows/orvenna.exe \\
      --pictures build-windows/pictures.json [--prefix TEMPLATE]

--prefix names a Wine prefix made once (wine wineboot -i) that each test
copies; without it a test makes its own, which takes a few seconds more.
CTest makes the template first (windows_prefix) and passes it on.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / 'support'))

import e2e  # noqa: E402
from e2e import Art, Program  # noqa: E402
from xsession import XSession  # noqa: E402

ARGS = None  # set by main()

# Debian's /usr/bin/wine only picks a loader and nags that the 32-bit one is
# missing; the 64-bit loader runs the 64-bit program directly.
WINE = '/usr/lib/wine/wine64' if os.access('/usr/lib/wine/wine64', os.X_OK) else 'wine'
WINESERVER = '/usr/lib/wine/wineserver' if os.access('/usr/lib/wine/wineserver', os.X_OK) else 'wineserver'
# No Mono or Gecko installer prompts, and no menu entries written into the
# Linux desktop by winemenubuilder when the installer makes a shortcut.
DLL_OVERRIDES = 'mscoree,mshtml=;winemenubuilder.exe=d'


def wine_env(prefix):
    # The session's QT_QPA_PLATFORM=xcb is for the Linux programs beside:
    # the Windows ones get none, as on Windows.
    return {'WINEPREFIX': str(prefix), 'WINEDEBUG': '-all', 'WINEDLLOVERRIDES': DLL_OVERRIDES,
            'QT_QPA_PLATFORM': ''}


def make_prefix(path):
    """A new Wine prefix at path, once wineboot has finished with it."""
    env = dict(os.environ, **wine_env(path))
    env.pop('DISPLAY', None)  # nothing to show while it sets up
    subprocess.run([WINE, 'wineboot', '-i'], env=env, check=True, timeout=600,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run([WINESERVER, '-w'], env=env, check=True, timeout=600)


def copy_prefix(template, path):
    """A prefix of its own from the template: hard links for the hundreds of
    megabytes Wine never writes (its DLLs), real copies of the registry,
    which wineserver rewrites."""
    subprocess.run(['cp', '-al', str(template), str(path)], check=True)
    for reg in Path(path).glob('*.reg'):
        data = reg.read_bytes()
        reg.unlink()
        reg.write_bytes(data)


class WinePrefix:
    """A Wine prefix for one test, removed (its wineserver ended) on close()."""

    def __init__(self):
        # Beside the template, on its file system: hard links need that.
        self.tmp = tempfile.TemporaryDirectory(prefix='orvenna-wine-',
                                               dir=Path(ARGS.prefix).parent if ARGS.prefix else None)
        self.path = Path(self.tmp.name) / 'prefix'
        if ARGS.prefix:
            copy_prefix(ARGS.prefix, self.path)
        else:
            make_prefix(self.path)

    def env(self):
        return wine_env(self.path)

    def run(self, session, *args, timeout=120, debug=None):
        """Runs a Windows program (wine ARGS) on session's display; returns
        (status, output). debug: Wine's debug channels for it (WINEDEBUG).
        The output goes through a file: a program it starts (start.exe's)
        inherits it, and would hold a pipe open until it ends."""
        env = session.environment()
        env.update(self.env())
        if debug:
            env['WINEDEBUG'] = debug
        with tempfile.TemporaryFile() as out:
            status = subprocess.run([WINE, *map(str, args)], env=env, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, timeout=timeout).returncode
            out.seek(0)
            return status, out.read().decode(errors='replace')

    def set_dpi(self, dpi):
        """The desktop's density as Windows' display settings set it."""
        env = dict(os.environ, **self.env())
        env.pop('DISPLAY', None)
        subprocess.run([WINE, 'reg', 'add', r'HKCU\Control Panel\Desktop', '/v', 'LogPixels',
                        '/t', 'REG_DWORD', '/d', str(dpi), '/f'], env=env, check=True, timeout=120,
                       capture_output=True)
        subprocess.run([WINESERVER, '-w'], env=env, check=True, timeout=120)

    def settle(self):
        """Waits until the prefix's wineserver has nothing left to do and
        has written the registry out."""
        env = dict(os.environ, **self.env())
        subprocess.run([WINESERVER, '-w'], env=env, timeout=120, capture_output=True)

    def drive_c(self):
        return self.path / 'drive_c'

    def close(self):
        env = dict(os.environ, **self.env())
        subprocess.run([WINESERVER, '-k'], env=env, timeout=60, capture_output=True)
        self.tmp.cleanup()


class WineProgram(Program):
    """A Windows program of ours under Wine in session: the e2e fixture's
    Program (its window read back from the X server, clicked through XTEST),
    started through Wine. Wine's X window carries the Windows process's
    _NET_WM_PID, which is the started process: the loader runs the program
    in itself."""

    def __init__(self, session, prefix, exe, args=(), extra_env=None):
        self.session = session
        self.log_name = f'wine-{time.monotonic_ns()}'
        env = prefix.env()
        env.update(extra_env or {})
        self.process = session.start([WINE, str(exe), *map(str, args)], extra_env=env, log=self.log_name)
        self.pid = self.process.pid
        self.last_click = 0.0
        self.window = session.window_of(self.pid, timeout=60)
        if self.window is None:
            self.stop()
            raise RuntimeError('the program showed no window; its output:\n' + self.errors())

    def end(self):
        """Ends the program if a test left it running."""
        if self.process.poll() is None:
            self.stop()


class WineTestCase(unittest.TestCase):
    """Each test gets an X session and a Wine prefix of its own."""

    SCREEN = (1280, 1024)
    ZOOM = 1

    def setUp(self):
        self.art = Art(ARGS.pictures, self.ZOOM)
        self.session = XSession(size=self.SCREEN)
        self.addCleanup(self.session.close)
        self.prefix = WinePrefix()
        self.addCleanup(self.prefix.close)

    def start(self, exe=None, args=(), extra_env=None):
        program = WineProgram(self.session, self.prefix, exe or ARGS.exe, args, extra_env)
        self.addCleanup(program.end)
        return program

    def shown(self, exe=None, args=(), extra_env=None):
        """A program whose first deal is on the screen."""
        program = self.start(exe, args, extra_env)
        self.assertTrue(program.wait_for_stage(0, self.art, 60),
                        'the first deal never showed; output:\n' + program.errors())
        return program

    def probe(self, *args, timeout=60):
        """Runs orvenna_winprobe in this test's prefix and session; returns its
        lines as {name: [values]} (the last line of each name)."""
        status, out = self.prefix.run(self.session, ARGS.probe, *args, timeout=timeout)
        found = {}
        for line in out.splitlines():
            name, _, rest = line.partition(' ')
            found[name] = rest.split(' ') if rest else []
        return status, found, out


def main(extra=None):
    """Parses the common options (and those extra(parser) adds), then runs
    the file's tests."""
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument('--exe', required=True, help='the built orvenna.exe')
    parser.add_argument('--pictures', required=True, help='pictures.json, written by the build')
    parser.add_argument('--probe', help='the built orvenna_winprobe.exe')
    parser.add_argument('--prefix', help='a Wine prefix made once (wine wineboot -i) to copy')
    if extra:
        extra(parser)
    ARGS, rest = parser.parse_known_args()
    for name in ('exe', 'pictures', 'probe', 'prefix'):
        value = getattr(ARGS, name)
        if value:
            setattr(ARGS, name, os.path.abspath(value))
    # The e2e fixture's own settings: what a close may take under Wine, which
    # starts and ends a Windows process in a few tenths of a second more.
    e2e.CLOSE_TIME = 3.0
    e2e.EXIT_TIME = 5.0
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


def prefix_main():
    """python3 wine.py PATH: makes the template prefix the tests copy."""
    path = Path(sys.argv[1])
    if path.exists():
        shutil.rmtree(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    started = time.monotonic()
    make_prefix(path)
    print(f'made the Wine prefix {path} in {time.monotonic() - started:.1f} s')


if __name__ == '__main__':
    prefix_main()
