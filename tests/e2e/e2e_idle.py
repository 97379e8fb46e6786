# SPDX-License-Identifier: GPL-3.0-or-later
"""While it waits for a click, the program sleeps: no CPU time, no wake-ups."""

import time

import e2e
from requirements import reveal_wait
from xsession import cpu_ticks, wakeups

SETTLE = 1.0   # after the page shows, for the window manager's last events
WATCH = 3.0


class Idle(e2e.SessionTestCase):

    def assert_asleep(self, program):
        time.sleep(SETTLE)
        ticks, woken = cpu_ticks(program.pid), wakeups(program.pid)
        time.sleep(WATCH)
        self.assertEqual(cpu_ticks(program.pid) - ticks, 0, 'CPU ticks used')
        # A timer left running or a busy loop shows as wake-ups long before
        # it adds up to a whole tick of CPU time.
        self.assertEqual(wakeups(program.pid) - woken, 0, 'wake-ups')

    def test_asleep_on_the_first_deal(self):
        """Guards against polling or a running timer while the first deal waits."""
        self.assert_asleep(self.shown_program())

    def test_asleep_on_the_reveal(self):
        """Guards against the animation's timer left running after the reveal."""
        program = self.shown_program()
        program.click()
        self.assertTrue(program.wait_for_stage(2, self.art, reveal_wait()), 'no reveal')
        self.assert_asleep(program)


if __name__ == '__main__':
    e2e.main()
