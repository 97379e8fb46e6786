#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows program draws the very pixels the Linux program draws: its
fixed-deal twin (dealt from the number the README's screenshots use) shows
the first deal, the figure thinking and the reveal exactly as
docs/screenshots/ hold them, and at 192 dpi (Wine's LogPixels, as Windows'
display settings set it) the page at a zoom of 2, sharp, as corner-2x.png.

  python3 tests/windows/test_pixels.py --exe orvenna.exe --pictures pictures.json \\
      --fixed-deal orvenna_fixed_deal.exe --screenshots docs/screenshots [--prefix P]
"""
import os

from PIL import ImageChops

import wine
from e2e import Art, colours, red_line, stage_of
from requirements import CAPTION, CLIENT_SIZE
from screenshots import CORNER, client_in, committed
from wine import WineTestCase
from xsession import poll_until

DEAL_NUMBER = 2026      # the number docs/screenshots/ were taken with
THINKING_PICTURE = 5    # thinking.png shows the figure's fifth picture


class Pixels(WineTestCase):
    def grab_when(self, program, what, shows):
        page = poll_until(lambda: (lambda p: p if shows(p) else None)(program.grab()), 30, interval=0.02)
        self.assertIsNotNone(page, f'never saw {what}; output:\n' + program.errors())
        return page

    def test_the_screenshots(self):
        program = self.start(wine.ARGS.fixed_deal, [DEAL_NUMBER])
        self.assertEqual(program.size(), CLIENT_SIZE)
        pages = {'first-deal.png': self.grab_when(program, 'the first deal', lambda p: stage_of(p, self.art) == 0)}
        program.click()
        pages['thinking.png'] = self.grab_when(
            program, 'the fifth thinking picture',
            lambda p: self.art.figure(p) == THINKING_PICTURE and red_line(p) == 'thinking')
        pages['reveal.png'] = self.grab_when(program, 'the reveal', lambda p: stage_of(p, self.art) == 2)
        for name, page in pages.items():
            page.save(os.path.join(self.prefix.tmp.name, name))
            self.assertTrue(client_in(committed(wine.ARGS.screenshots, name), page),
                            f'{name}: the Windows page differs')
        corner = pages['first-deal.png'].crop(CORNER)
        self.assertIsNone(ImageChops.difference(corner, committed(wine.ARGS.screenshots, 'corner-1x.png')).getbbox(),
                          'corner-1x.png differs')


class PixelsAt192(WineTestCase):
    SCREEN = (2560, 1600)
    ZOOM = 2

    def test_zoom_2_and_sharp(self):
        self.prefix.set_dpi(192)
        program = self.start(wine.ARGS.fixed_deal, [DEAL_NUMBER])
        page = poll_until(lambda: (lambda p: p if self.art.card_at(p, 0, 2) is not None else None)(program.grab()),
                          30, interval=0.02)
        self.assertIsNotNone(page, 'never saw the first deal at a zoom of 2; output:\n' + program.errors())
        self.assertEqual(program.size(), (CLIENT_SIZE[0] * 2, CLIENT_SIZE[1] * 2))
        # Sharp: nothing but the art's own colours, no smoothing of a page
        # blown up from a zoom of 1.
        self.assertLessEqual(colours(page), Art(wine.ARGS.pictures, 2).colours() | Art(wine.ARGS.pictures).colours())
        corner = page.crop(tuple(v * 2 for v in CORNER))
        self.assertIsNone(ImageChops.difference(corner, committed(wine.ARGS.screenshots, 'corner-2x.png')).getbbox(),
                          'corner-2x.png differs from the page at 192 dpi')


class PixelsAfterADensityChange(WineTestCase):
    """The monitor goes from 96 to 192 dpi while the window is open
    (WM_DPICHANGED, which the twin sends itself as Windows would: Wine never
    does): the page is drawn again at a zoom of 2, sharp, the window grows
    to hold it and stays whole on the work area."""
    SCREEN = (2560, 1600)
    ZOOM = 2

    def test_zoom_2_after_the_change(self):
        program = self.start(wine.ARGS.fixed_deal, [DEAL_NUMBER, '--dpi-change', 192])
        page = poll_until(lambda: (lambda p: p if self.art.card_at(p, 0, 2) is not None else None)(program.grab()),
                          30, interval=0.02)
        self.assertIsNotNone(page, 'never saw the first deal at a zoom of 2; output:\n' + program.errors())
        width, height = program.size()
        self.assertGreaterEqual((width, height), (CLIENT_SIZE[0] * 2, CLIENT_SIZE[1] * 2))
        self.assertLessEqual(colours(page), Art(wine.ARGS.pictures, 2).colours() | Art(wine.ARGS.pictures).colours())
        corner = page.crop(tuple(v * 2 for v in CORNER))
        self.assertIsNone(ImageChops.difference(corner, committed(wine.ARGS.screenshots, 'corner-2x.png')).getbbox(),
                          'corner-2x.png differs from the page after the change')
        status, found, out = self.probe('window', CAPTION)
        self.assertEqual(status, 0, out)
        fx, fy, fw, fh = map(int, found['frame'])
        ax, ay, aw, ah = map(int, found['workarea'])
        self.assertTrue(ax <= fx and ay <= fy and fx + fw <= ax + aw and fy + fh <= ay + ah,
                        f'the window is not whole on the work area: {out}')


def options(parser):
    parser.add_argument('--fixed-deal', required=True, help='the built orvenna_fixed_deal.exe')
    parser.add_argument('--screenshots', required=True, help='docs/screenshots')


if __name__ == '__main__':
    wine.main(options)
