#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window is a fixed dialog frame: a caption with a close button only (no
minimise, no maximise), no sizing border, a client area of 461 x 496 at
96 dpi, centred on the work area of its monitor. Read by orvenna_winprobe with
GetWindowLongPtr and the window's rectangles, as Windows has them.

  python3 tests/windows/test_window.py --exe orvenna.exe --pictures pictures.json \\
      --probe orvenna_winprobe.exe [--prefix P]
"""
import wine
from requirements import CAPTION, CLIENT_SIZE
from wine import WineTestCase

WS_CAPTION, WS_SYSMENU = 0x00C00000, 0x00080000
WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX = 0x00040000, 0x00020000, 0x00010000
WINE_TITLE_BAR_SLACK = 4


class Window(WineTestCase):
    def test_styles_size_and_place(self):
        program = self.shown()
        status, found, out = self.probe('window', CAPTION)
        self.assertEqual(status, 0, out)
        print(out)
        style = int(found['style'][0])
        self.assertEqual(style & WS_CAPTION, WS_CAPTION, 'no caption')
        self.assertTrue(style & WS_SYSMENU, 'no close button (system menu)')
        self.assertFalse(style & WS_MINIMIZEBOX, 'a minimise button')
        self.assertFalse(style & WS_MAXIMIZEBOX, 'a maximise button')
        self.assertFalse(style & WS_THICKFRAME, 'a sizing border')
        self.assertEqual(found['dpi'], ['96'])
        x, y, w, h = map(int, found['client'])
        self.assertEqual((w, h), CLIENT_SIZE)
        fx, fy, fw, fh = map(int, found['frame'])
        ax, ay, aw, ah = map(int, found['workarea'])
        # Centred: the frame's margins to the work area differ by at most a
        # pixel (an odd difference cannot be split evenly) across. Down, the
        # program places the frame by the title bar's height that Windows
        # gives for its styles; Wine then frames it with a title bar 4 pixels taller
        # (measured under Wine 10), which shifts the margins by up to that.
        # Windows' own default place for a new window is hundreds of pixels off.
        self.assertLessEqual(abs((fx - ax) - (ax + aw - fx - fw)), 1, f'not centred across: {out}')
        self.assertLessEqual(abs((fy - ay) - (ay + ah - fy - fh)), WINE_TITLE_BAR_SLACK, f'not centred down: {out}')
        program.close_by_window_manager()
        self.assertEqual(program.closes(), '')


if __name__ == '__main__':
    wine.main()
