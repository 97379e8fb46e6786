# SPDX-License-Identifier: GPL-3.0-or-later
"""How the program ends: closed by the window manager or by a signal in any
stage, under a storm of signals, and at once when there is no display to
show its window on, or the platform cannot start on the display there is."""

import os
import random
import signal
import subprocess
import tempfile
import time
import unittest

import e2e
from requirements import reveal_wait

# How to bring a fresh program into each stage.
def on_first_deal(program, art):
    pass


def thinking(program, art):
    program.click()
    if not program.wait_for_thinking(art, 5):
        raise AssertionError('the click did not start the animation')


def on_reveal(program, art):
    program.click()
    if not program.wait_for_stage(2, art, reveal_wait()):
        raise AssertionError('no reveal')


STAGES = [('first deal', on_first_deal), ('thinking', thinking), ('reveal', on_reveal)]


class Closing(e2e.SessionTestCase):

    def assert_ends_cleanly(self, how):
        for name, reach in STAGES:
            with self.subTest(stage=name):
                program = self.shown_program()
                reach(program, self.art)
                how(program)
                self.assertEqual(program.closes(), '')

    def test_close_by_window_manager(self):
        """Guards against a close that hangs, crashes on the running timer or reports failure."""
        self.assert_ends_cleanly(lambda p: p.close_by_window_manager())

    def test_sigterm(self):
        """Guards against a session's SIGTERM cutting the program off instead of closing it."""
        self.assert_ends_cleanly(lambda p: p.process.send_signal(signal.SIGTERM))


# A desktop ending its session, a terminal's Ctrl+C and its hang-up, all at
# once and many times over.
QUIT_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
STORM_SIGNALS = 300
STORM_RUNS = 5  # of each kind of storm
RANDOM_START = 20261218


class SignalStorm(e2e.SessionTestCase):
    """Hundreds of signals that end the program, sent mid-animation: the
    first closes the window, and the others, however many and whenever they
    come while the program closes and exits, must not turn its status 0 into
    death by a signal."""

    def assert_storm_ends_cleanly(self, pause):
        rng = random.Random(RANDOM_START)
        for run in range(STORM_RUNS):
            with self.subTest(run=run):
                program = self.shown_program()
                thinking(program, self.art)
                # The process is not waited for before the last signal is
                # sent, so its number cannot pass to another meanwhile.
                for _ in range(STORM_SIGNALS):
                    os.kill(program.pid, rng.choice(QUIT_SIGNALS))
                    if pause:
                        time.sleep(pause)
                self.assertEqual(program.closes(), '')

    def test_storm_at_once(self):
        """Guards against the program dying of a burst of signals that have
        all come before it has answered the first."""
        self.assert_storm_ends_cleanly(pause=0)

    def test_storm_through_the_exit(self):
        """Guards against a signal that comes after the window is gone, while
        the program exits, killing it with the signal's default action."""
        # One a millisecond: they keep coming for about as long as the
        # program takes to close its window and exit.
        self.assert_storm_ends_cleanly(pause=0.001)


class NoDisplay(unittest.TestCase):

    def test_says_it_needs_a_display(self):
        """Guards against Qt's abort and page of plugin advice where no display can be opened."""
        env = {k: v for k, v in os.environ.items()
               if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'WAYLAND_SOCKET', 'QT_QPA_PLATFORM')}
        started = time.monotonic()
        run = subprocess.run([e2e.PROGRAM], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 1, run.stderr)
        lines = run.stderr.splitlines()
        self.assertEqual(len(lines), 1, run.stderr)
        self.assertIn('display', lines[0])
        self.assertEqual(run.stdout, '')
        self.assertLess(time.monotonic() - started, 10)


class DisplayButNoPlatform(e2e.SessionTestCase):
    """A display is named, but Qt's platform does not start on it: Qt's own
    cause, in a few lines, instead of the line about no display."""

    def assert_says_why(self, env, *causes):
        started = time.monotonic()
        run = subprocess.run([e2e.PROGRAM], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 1, run.stderr)
        lines = run.stderr.splitlines()
        self.assertTrue(1 <= len(lines) <= 3, run.stderr)
        for cause in causes:
            self.assertIn(cause, run.stderr)
        self.assertNotIn('needs a graphical display', run.stderr)
        self.assertNotIn('Reinstalling', run.stderr)
        self.assertEqual(run.stdout, '')
        self.assertLess(time.monotonic() - started, 10)

    def test_misnamed_plugin(self):
        """Guards against a mistyped platform name reported as a missing display, the name lost."""
        env = dict(self.session.environment(), QT_QPA_PLATFORM='xcbx')
        self.assert_says_why(env, '"xcbx"')

    def test_display_that_does_not_answer(self):
        """Guards against a named display that cannot be reached reported without its cause."""
        with tempfile.TemporaryDirectory() as runtime:
            env = dict(self.session.environment(), QT_QPA_PLATFORM='wayland', XDG_RUNTIME_DIR=runtime,
                       WAYLAND_DISPLAY='orvenna-nothing-here')
            del env['DISPLAY']
            self.assert_says_why(env, 'wl_display', '"wayland"')


if __name__ == '__main__':
    e2e.main()
