# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on an X server without the XKEYBOARD extension: it starts,
and a click and a key still play. Xvfb always has XKB; the program reaches
it through a display that hides the extension (xproxy.HidingDisplay)."""

import e2e
from requirements import reveal_wait
from xproxy import HidingDisplay

HIDDEN = 'XKEYBOARD'


class WithoutXkb(e2e.SessionTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # Clean-ups run last first: the display goes before the session.
        cls.display = HidingDisplay(cls.session, hidden=(HIDDEN,))
        cls.addClassCleanup(cls.display.close)

    def shown_program_without_xkb(self):
        return self.shown_program(extra_env={'DISPLAY': self.display.name})

    def test_a_click_and_a_key_play(self):
        """Guards against an XKB request sent to a server without XKB, which
        makes xcb close the connection: the program ended before its window
        showed. Guards too against keys lost where the server cannot be asked
        how it repeats them."""
        program = self.shown_program_without_xkb()
        self.assertGreater(self.display.asked[HIDDEN], 0, 'the program never asked for XKB: this proves nothing')
        program.click()
        self.assertTrue(program.wait_for_thinking(self.art, 5), 'a click did not start the animation')
        self.assertTrue(program.wait_for_stage(2, self.art, reveal_wait()), 'no reveal')
        program.session.xdotool('key', 'space')
        self.assertTrue(program.wait_for_stage(0, self.art, 5), 'Space did not deal again')

    def test_closes_cleanly(self):
        """Guards against a program that starts without XKB but cannot end well."""
        program = self.shown_program_without_xkb()
        program.close_by_window_manager()
        self.assertEqual(program.closes(), '')


if __name__ == '__main__':
    e2e.main()
