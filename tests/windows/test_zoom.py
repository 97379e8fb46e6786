#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The zoom the desktop's rule gives, on screens of the requirements at the
densities Windows' display settings set (Wine's LogPixels): DPI / 96
rounded, lowered while the window does not fit the work area. The client
is the page's size at that zoom, the window's DPI the screen's, its frame
centred on the work area; the trick plays at that zoom.

  python3 tests/windows/test_zoom.py --exe orvenna.exe --pictures pictures.json \\
      --probe orvenna_winprobe.exe [--prefix P]
"""
import wine
from requirements import CAPTION, CARD_BACK, CLIENT_SIZE, FIRST_SET, SCREENS, reveal_wait
from wine import WineTestCase
from xsession import poll_until

# Wine frames a window with a title bar a few pixels taller than Windows'
# metrics say (test_window.py): the margins down may differ by that.
WINE_TITLE_BAR_SLACK = 4 * 3


def zoom_case(name):
    screen = SCREENS[name]

    class Case(WineTestCase):
        SCREEN = screen.size
        ZOOM = screen.zoom

        def test_zoom(self):
            self.prefix.set_dpi(screen.dpi or 96)
            program = self.start()
            zoom = screen.zoom

            def deal():
                return [self.art.card_at(program.grab(), slot, zoom) for slot in range(6)]
            self.assertTrue(poll_until(lambda: sorted(c for c in deal() if c is not None) == FIRST_SET, 60),
                            'no first deal at this zoom; output:\n' + program.errors())
            self.assertEqual(program.size(), (CLIENT_SIZE[0] * screen.zoom, CLIENT_SIZE[1] * screen.zoom))
            status, found, out = self.probe('window', CAPTION)
            self.assertEqual(status, 0, out)
            print(f'{name}: {out}')
            self.assertEqual(found['dpi'], [str(screen.dpi or 96)])
            fx, fy, fw, fh = map(int, found['frame'])
            ax, ay, aw, ah = map(int, found['workarea'])
            self.assertLessEqual(abs((fx - ax) - (ax + aw - fx - fw)), 1, f'not centred across: {out}')
            self.assertLessEqual(abs((fy - ay) - (ay + ah - fy - fh)), WINE_TITLE_BAR_SLACK, f'not centred down: {out}')
            program.click(*(v * screen.zoom for v in (230, 190)))
            self.assertTrue(poll_until(lambda: deal()[5] == CARD_BACK, reveal_wait()), 'no reveal at this zoom')
            program.close_by_window_manager()
            self.assertEqual(program.closes(), '')

    Case.__name__ = Case.__qualname__ = f'Zoom_{name}'
    return Case


# A laptop at 144 dpi, where zoom 2 would not fit; a larger screen at 144
# dpi, where it does; 192 dpi on a screen of 2560 x 1600 is test_pixels.py's.
Zoom_laptop_144 = zoom_case('laptop_144')
Zoom_wuxga_144 = zoom_case('wuxga_144')


if __name__ == '__main__':
    wine.main()
