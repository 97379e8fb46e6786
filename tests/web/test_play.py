#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The trick played through in Chromium, as a player plays it: the page,
the first deal, a click, the thinking, the reveal, a click to start again;
then the same with Space and Enter. Nothing on the console, nothing asked
of any other host, only the pictures of the zoom the page is drawn at, and
no more than 120 KB downloaded as brotli at a ratio of 1 (200 KB at 2).

  python3 tests/web/test_play.py --site build-web/site --serve packaging/web/serve.py \\
      --pictures build-web/pictures.json
"""
import time
from urllib.parse import urlsplit

from selenium.webdriver.common.keys import Keys

import browser
from browser import WebTestCase, poll_until
from e2e import Art, stage_of
from requirements import CAPTION, CLIENT_SIZE, reveal_window

LOAD_TIME = 60  # seconds for the site to load and the first deal to show, on a loaded machine
# The most a player downloads as brotli for the first deal, by the device
# pixel ratio.
DOWNLOAD_KB = {1: 120, 2: 200}


class Play(WebTestCase):
    def setUp(self):
        super().setUp()
        self.art = Art(browser.ARGS.pictures)
        self.page = self.opened()
        self.first = self.page.wait_for('the first deal', LOAD_TIME, lambda p: stage_of(p, self.art) == 0)

    def stage(self, n, what, timeout):
        return self.page.wait_for(what, timeout, lambda p: stage_of(p, self.art) == n)

    def test_page(self):
        """Guards against a page without the title, the window's size or its place in the middle."""
        self.assertEqual(self.page.driver.title, CAPTION)
        x, y, w, h = self.page.place()
        self.assertEqual((w, h), CLIENT_SIZE)
        width, height = self.page.js('return [innerWidth, innerHeight];')
        self.assertLessEqual(abs(x - (width - w) / 2), 0.5)
        self.assertLessEqual(abs(y - (height - h) / 2), 0.5)
        self.assertEqual(self.first.size, CLIENT_SIZE)

    def test_clicks(self):
        """Guards against a click that does not start the thinking, a reveal off its time, or no new deal after it."""
        earliest, latest = reveal_window()
        start = time.monotonic()
        self.page.click()
        self.stage(1, 'the thinking', latest)
        self.stage(2, 'the reveal', 2 * latest)
        seen = time.monotonic() - start
        self.assertGreaterEqual(seen, earliest, f'the reveal {seen:.2f} s after the click')
        self.assertLessEqual(seen, latest, f'the reveal {seen:.2f} s after the click')
        self.page.click()
        self.stage(0, 'a new first deal', 10)

    def test_hourglass(self):
        """Guards against the pointer staying an arrow over the page while the figure thinks, or staying the
        hourglass after it."""
        cursor = 'return getComputedStyle(document.elementFromPoint(...arguments)).cursor;'
        x, y, w, h = self.page.place()
        middle = (x + w / 2, y + h / 2)
        self.assertEqual(self.page.js(cursor, *middle), 'default')
        self.page.click()
        self.stage(1, 'the thinking', 10)
        self.assertEqual(self.page.js(cursor, *middle), 'wait')
        self.stage(2, 'the reveal', 2 * reveal_window()[1])
        self.assertEqual(self.page.js(cursor, *middle), 'default')

    def test_keys(self):
        """Guards against Space or Enter doing nothing with the page focused from the start."""
        self.page.key(Keys.SPACE)
        self.stage(1, 'the thinking after Space', 10)
        self.stage(2, 'the reveal', 2 * reveal_window()[1])
        self.page.key(Keys.ENTER)
        self.stage(0, 'a new first deal after Enter', 10)

    def test_quiet_and_local(self):
        """Guards against an error on the console or a request to any host but the page's own."""
        self.page.click()
        self.stage(1, 'the thinking', 10)
        errors = [m for m in self.page.console() if m[0] == 'SEVERE']
        self.assertEqual(errors, [])
        origin = urlsplit(self.server.url).netloc
        requests = self.page.requests()
        self.assertTrue(requests, 'no request seen at all')
        # The browser's own pages (chrome://, chrome-untrusted://, its new
        # tab's) are no request of the page's.
        others = [u for u in requests if urlsplit(u).scheme not in ('data', 'blob', 'chrome', 'chrome-untrusted') and urlsplit(u).netloc != origin]
        self.assertEqual(others, [])
        self.assertEqual(self.page.js('return document.cookie;'), '')
        self.assertEqual(self.page.js('return localStorage.length + sessionStorage.length;'), 0)

    def test_download(self):
        """Guards against a download over 120 KB (200 KB at a ratio of 2): the compressed copies missing, or not
        sent, or the pictures of a zoom the page does not draw at fetched too."""
        for ratio, most in DOWNLOAD_KB.items():
            with self.subTest(ratio=ratio):
                page = self.page if ratio == 1 else self.opened(ratio=ratio)
                if ratio != 1:
                    page.wait_for('the first deal', LOAD_TIME, lambda p: not page.status() and len(p.getcolors(1 << 16) or []) > 2)
                # What came over the wire for the page and every file it
                # fetched, as the browser counted it (bodies as sent, before
                # decoding).
                # Until the first deal was drawn (the page marks it).
                shown = poll_until(lambda: page.js('''const m = performance.getEntriesByName("orvenna-first-deal");
                                                       return m.length ? m[0].startTime : null;'''), 10)
                self.assertTrue(shown, 'the page never marked its first deal')
                sizes = page.js('''return performance.getEntriesByType("navigation")
                                    .concat(performance.getEntriesByType("resource"))
                                    .filter(e => e.startTime <= arguments[0])
                                    .map(e => [e.name, e.encodedBodySize, e.decodedBodySize]);''', shown)
                sent = sum(encoded for _, encoded, _ in sizes)
                code = [(name, encoded, decoded) for name, encoded, decoded in sizes if name.endswith('.wasm')]
                self.assertEqual(len(code), 1, sizes)
                self.assertLess(code[0][1], code[0][2] * 0.6, f'the program came uncompressed: {code}')
                self.assertLessEqual(sent / 1000, most, sizes)
                pictures = sorted(urlsplit(name).path for name, _, _ in sizes if '/art/' in name)
                self.assertEqual(pictures, [f'/art/{ratio}x.pack'], 'pictures of another zoom fetched')


if __name__ == '__main__':
    browser.main()
