#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page in Chromium holds the very pixels the Linux program draws: the
fixed-deal twin (dealt from the number the README's screenshots use) shows
the first deal, the figure thinking and the reveal exactly as
docs/screenshots/ hold them at a device pixel ratio of 1; at a ratio of 2
the page is drawn at a zoom of 2, sharp, as corner-2x.png; in a viewport
narrower than the page (a phone held upright) the whole page shows, scaled
down, centred, never cut.

  python3 tests/web/test_pixels.py --fixed-deal-site build-web/site-fixed-deal --screenshots docs/screenshots ...
"""
import os

from PIL import ImageChops

import browser
from browser import WebTestCase
from e2e import Art, colours, red_line, stage_of
from requirements import CLIENT_SIZE, WHITE
from screenshots import CORNER, client_in, committed

THINKING_PICTURE = 5    # thinking.png shows the figure's fifth picture
LOAD_TIME = 60
PHONE = (390, 844)      # CSS pixels of a phone held upright


class Pixels(WebTestCase):
    SITE = 'fixed_deal_site'

    def test_the_screenshots(self):
        """Guards against the browser's page differing by a pixel from the Linux program's."""
        art = Art(browser.ARGS.pictures)
        shots = browser.ARGS.screenshots
        page = self.opened()
        pages = {'first-deal.png': page.wait_for('the first deal', LOAD_TIME, lambda p: stage_of(p, art) == 0)}
        page.click()
        pages['thinking.png'] = page.wait_for(
            'the fifth thinking picture', 30,
            lambda p: art.figure(p) == THINKING_PICTURE and red_line(p) == 'thinking')
        pages['reveal.png'] = page.wait_for('the reveal', 30, lambda p: stage_of(p, art) == 2)
        for name, shown in pages.items():
            shown.save(os.path.join(os.environ.get('TMPDIR', '/tmp'), 'orvenna-web-' + name))
            self.assertEqual(shown.size, CLIENT_SIZE)
            self.assertTrue(client_in(committed(shots, name), shown), f'{name}: the page in the browser differs')
        corner = pages['first-deal.png'].crop(CORNER)
        self.assertIsNone(ImageChops.difference(corner, committed(shots, 'corner-1x.png')).getbbox(),
                          'corner-1x.png differs')

    def test_zoom_2_and_sharp(self):
        """Guards against a page at ratio 2 drawn at zoom 1 and blown up, or cut, or smoothed."""
        page = self.opened(ratio=2)
        shown = page.wait_for('the first deal at a zoom of 2', LOAD_TIME,
                              lambda p: Art(browser.ARGS.pictures, 2).card_at(p, 0, 2) is not None)
        self.assertEqual(shown.size, (CLIENT_SIZE[0] * 2, CLIENT_SIZE[1] * 2))
        self.assertLessEqual(colours(shown), Art(browser.ARGS.pictures, 2).colours() | Art(browser.ARGS.pictures).colours())
        corner = shown.crop(tuple(v * 2 for v in CORNER))
        self.assertIsNone(ImageChops.difference(corner, committed(browser.ARGS.screenshots, 'corner-2x.png')).getbbox(),
                          'corner-2x.png differs from the page at ratio 2')

    def test_phone_upright(self):
        """Guards against a page cut or scrolled in a viewport narrower than the window."""
        page = self.opened(size=PHONE, ratio=3, mobile=True)
        art = Art(browser.ARGS.pictures)
        # The first deal, whole: each slot's corner cards drawn somewhere.
        page.wait_for('a page', LOAD_TIME, lambda p: colours(p) != {WHITE} and not page.status())
        x, y, w, h = page.place()
        width, height = page.js('return [innerWidth, innerHeight];')
        self.assertGreaterEqual(x, -0.5)
        self.assertLessEqual(x + w, width + 0.5)
        self.assertGreaterEqual(y, -0.5)
        self.assertLessEqual(y + h, height + 0.5)
        self.assertLessEqual(abs(x - (width - w) / 2), 0.5)
        self.assertEqual(page.js('return [scrollX, scrollY, document.documentElement.scrollWidth <= innerWidth];'),
                         [0, 0, True])
        # Still a trick: a click on the scaled page starts the thinking.
        page.click(w / 2, h * 190 / CLIENT_SIZE[1])
        page.wait_for('the thinking', 30, lambda p: colours(p, (0, 0, p.width, p.height // 2)) != colours(p))
        del art


if __name__ == '__main__':
    browser.main()
