#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program ends cleanly, with status 0: when its window is closed (the
frame's close button), and when the Windows session ends (Wine's wineboot
--end-session sends what Windows sends at log-off: WM_QUERYENDSESSION, then
WM_ENDSESSION). As Windows does, wineboot terminates (with status 0 too) a
program still there once it has answered WM_ENDSESSION; its trace says so,
and a program that ends cleanly must have ended by itself before that.

  python3 tests/windows/test_close.py --exe orvenna.exe --pictures pictures.json [--prefix P]
"""
import wine
from wine import WineTestCase


class Close(WineTestCase):
    def test_close_button(self):
        program = self.shown()
        program.close_by_window_manager()
        self.assertEqual(program.closes(), '')

    def test_session_end(self):
        program = self.shown()
        status, out = self.prefix.run(self.session, 'wineboot', '--end-session', debug='+wineboot')
        self.assertEqual(status, 0, out)
        self.assertNotIn('terminating process', out,
                         'the program did not end by itself: Wine terminated it after WM_ENDSESSION')
        self.assertEqual(program.exit_status(10), 0,
                         'the program did not end with status 0 as the session ended; output:\n'
                         + program.errors())
        self.assertFalse(program.mapped(), 'the window is still there')


if __name__ == '__main__':
    wine.main()
