#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page in Chromium holds the very pixels the Linux program draws: the
fixed-deal twin (dealt from the number the README's screenshots use) shows
the first deal, the figure thinking and the reveal exactly as
docs/screenshots/ hold them at a device pixel ratio of 1; at a ratio of 2,
and of 1.5 rounded up, the page is drawn at a zoom of 2, sharp, as
corner-2x.png, with nothing but white beside it; in a viewport
narrower than the page (a phone held upright) the page is drawn at the
zoom that fits, whole on the screen, centred, never cut.

  python3 tests/web/test_pixels.py --fixed-deal-site build-web/site-fixed-deal --screenshots docs/screenshots ...
"""
import os

from PIL import ImageChops

import browser
from browser import WebTestCase
from e2e import Art, colours, red_line, stage_of
from requirements import CLIENT_SIZE, WHITE, slot_box
from screenshots import CORNER, client_in, committed

THINKING_PICTURE = 5    # thinking.png shows the figure's fifth picture
LOAD_TIME = 60
PHONE = (390, 844)      # CSS pixels of a phone held upright
# Screens denser than 1 and the zoom the page is drawn at on each: 2 as the
# README's corner-2x.png shows it, and 1.5 rounded up to 2 as on the desktop.
DENSE = [(2, 2), (1.5, 2)]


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
        """Guards against a page on a dense screen drawn at zoom 1 and blown up, or moved by a device pixel,
        cut, or smoothed."""
        for ratio, zoom in DENSE:
            with self.subTest(ratio=ratio):
                art = Art(browser.ARGS.pictures, zoom)
                page = self.opened(ratio=ratio)
                shown = page.wait_for(f'the first deal at a zoom of {zoom}', LOAD_TIME,
                                      lambda p: art.card_at(p, 0, zoom) is not None)
                shown.save(os.path.join(os.environ.get('TMPDIR', '/tmp'), f'orvenna-web-ratio-{ratio}.png'))
                # The page's device pixels from the window's top-left corner;
                # right of them and below them, white, less than the two CSS
                # pixels by which the window's place grows to a whole number
                # of CSS and of device pixels (615 CSS pixels at 1.5 would be
                # 922.5 device pixels: 616).
                width, height = CLIENT_SIZE[0] * zoom, CLIENT_SIZE[1] * zoom
                room = 2 * ratio
                self.assertTrue(width <= shown.width < width + room and height <= shown.height < height + room,
                                f'the window\'s place is {shown.size} device pixels for a page of {(width, height)}')
                around = shown.copy()
                around.paste(WHITE, (0, 0, width, height))
                self.assertEqual(colours(around), {WHITE}, 'the page is not drawn one pixel to one device pixel')
                self.assertLessEqual(colours(shown), art.colours() | Art(browser.ARGS.pictures).colours())
                corner = shown.crop(tuple(v * zoom for v in CORNER))
                expected = committed(browser.ARGS.screenshots, f'corner-{zoom}x.png')
                self.assertIsNone(ImageChops.difference(corner, expected).getbbox(),
                                  f'corner-{zoom}x.png differs from the page at ratio {ratio}')

    def test_window_narrowed(self):
        """Guards against a page cut, or left at a zoom that no longer fits, when the browser's window narrows
        under it: the page is drawn again at the zoom that fits, with that zoom's pictures."""
        page = self.opened(size=(1000, 1100), ratio=3)
        three = Art(browser.ARGS.pictures, 3)
        page.wait_for('the first deal at a zoom of 3', LOAD_TIME, lambda p: three.card_at(p, 0, 3) is not None)
        page.cdp('Emulation.setDeviceMetricsOverride', {'width': 400, 'height': 800, 'deviceScaleFactor': 3,
                                                        'mobile': False})
        two = Art(browser.ARGS.pictures, 2)
        shown = page.wait_for('the first deal at a zoom of 2', LOAD_TIME, lambda p: two.card_at(p, 5, 2) is not None)
        width, height = CLIENT_SIZE[0] * 2, CLIENT_SIZE[1] * 2
        self.assertLessEqual(width, shown.width)
        self.assertLessEqual(height, shown.height)
        x, y, w, h = page.place()
        self.assertLessEqual(x + w, 400 + 0.5)
        self.assertGreaterEqual(x, -0.5)

    def test_phone_upright(self):
        """Guards against a page cut or scrolled in a viewport narrower than the window."""
        page = self.opened(size=PHONE, ratio=3, mobile=True)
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
        # What the screen shows (the visual viewport, in the page's CSS
        # pixels) holds the whole place: a phone's browser widens the page's
        # layout to a place that runs over the screen, and shows a part.
        left, top, shown_w, shown_h = page.js('const v = visualViewport; return [v.offsetLeft, v.offsetTop, v.width, v.height];')
        self.assertGreaterEqual(x, left - 0.5)
        self.assertLessEqual(x + w, left + shown_w + 0.5, 'the page runs off the right of the screen')
        self.assertGreaterEqual(y, top - 0.5)
        self.assertLessEqual(y + h, top + shown_h + 0.5, 'the page runs off the bottom of the screen')
        # The page drawn whole in it: the bottom-right slot's card has its
        # right edge on the screen where the place puts it (a page the
        # program drew for a smaller screen lies cut, in a corner of it).
        shot = page.shot()
        to_device = shot.width / shown_w
        _, card_top, card_right, card_bottom = slot_box(5)
        edge = [round((x - left + w * (card_right - 3) / CLIENT_SIZE[0]) * to_device),
                round((y - top + h * (card_top + 40) / CLIENT_SIZE[1]) * to_device),
                round((x - left + w * card_right / CLIENT_SIZE[0]) * to_device),
                round((y - top + h * (card_bottom - 40) / CLIENT_SIZE[1]) * to_device)]
        self.assertLessEqual(edge[2], shot.width)
        self.assertLessEqual(edge[3], shot.height)
        self.assertNotEqual(colours(shot, tuple(edge)), {WHITE}, "no card's edge at the bottom-right slot")
        # Still a trick: a click on the page starts the thinking.
        page.click(w / 2, h * 190 / CLIENT_SIZE[1])
        page.wait_for('the thinking', 30, lambda p: colours(p, (0, 0, p.width, p.height // 2)) != colours(p))


if __name__ == '__main__':
    browser.main()
