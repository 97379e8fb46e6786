# SPDX-License-Identifier: GPL-3.0-or-later
"""How the program ends: closed by the window manager or by a signal in any
stage, and at once when there is no display to show its window on."""

import os
import signal
import subprocess
import time
import unittest

import e2e

# How to bring a fresh program into each stage.
def on_first_deal(program, art):
    pass


def thinking(program, art):
    program.click()
    time.sleep(1.0)  # two pictures in, with the next tick pending


def on_reveal(program, art):
    program.click()
    if not program.wait_for_stage(2, art, 20):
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


if __name__ == '__main__':
    e2e.main()
