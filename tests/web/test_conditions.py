#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the trick cannot start, the page says why in a line of its own,
never a blank or a half-drawn page: opened from file://, a browser without
WebAssembly, a file of the site missing or corrupt. Without WebGL it plays:
Qt's backing store draws on a 2D canvas.

  python3 tests/web/test_conditions.py --site build-web/site --serve packaging/web/serve.py ...
"""
import os
import shutil
import tempfile

import browser
from browser import Server, WebTestCase, poll_until
from e2e import Art, stage_of

LOAD_TIME = 60
# The page's own lines, as a player reads them.
FROM_FILE = 'Эту страницу нужно открыть через веб-сервер: из файла браузер фокус не запустит.'
NO_WASM = 'Этот браузер не запускает WebAssembly, а без него фокуса не показать.'
NOT_LOADED = 'Не удалось загрузить фокус: файл программы не пришёл или испорчен.'
SCRIPT_MISSING = 'Не удалось загрузить фокус: файл orvenna.js не пришёл.'


class Conditions(WebTestCase):
    def says(self, page, line):
        said = poll_until(lambda: page.status().startswith(line) and page.status(), LOAD_TIME)
        self.assertTrue(said, f'the page says {page.status()!r}, not {line!r}')
        self.assertEqual(page.js('return getComputedStyle(document.getElementById("screen")).visibility;'),
                         'hidden', 'the program\'s screen shows beside the line')

    def broken_site(self, change):
        """A copy of the site with change(folder) made to it, served."""
        folder = tempfile.TemporaryDirectory(prefix='orvenna-site-')
        self.addCleanup(folder.cleanup)
        site = os.path.join(folder.name, 'site')
        shutil.copytree(browser.ARGS.site, site)
        change(site)
        server = Server(site)
        self.addCleanup(server.stop)
        return server.url

    def test_from_file(self):
        """Guards against a blank page opened from a file, where the browser fetches nothing."""
        page = self.browser()
        page.open('file://' + os.path.abspath(os.path.join(browser.ARGS.site, 'index.html')))
        self.says(page, FROM_FILE)

    def test_without_webassembly(self):
        """Guards against a blank page in a browser without WebAssembly."""
        # As a browser without it: the page's scripts find no WebAssembly.
        page = self.browser()
        page.cdp('Page.addScriptToEvaluateOnNewDocument', {'source': 'delete globalThis.WebAssembly;'})
        page.open(self.server.url)
        self.says(page, NO_WASM)

    def test_wasm_missing(self):
        """Guards against waiting for ever, or a blank page, when the program's code is not on the server."""
        def remove(site):
            for name in ('orvenna.wasm', 'orvenna.wasm.gz'):
                os.remove(os.path.join(site, name))
        page = self.browser()
        page.open(self.broken_site(remove))
        self.says(page, NOT_LOADED)
        self.assertIn('404', page.status())

    def test_wasm_corrupt(self):
        """Guards against a half-drawn page when the program's code comes cut short."""
        def cut(site):
            path = os.path.join(site, 'orvenna.wasm')
            with open(path, 'r+b') as f:
                f.truncate(os.path.getsize(path) // 2)
            os.remove(path + '.gz')
        page = self.browser()
        page.open(self.broken_site(cut))
        self.says(page, NOT_LOADED)

    def test_script_missing(self):
        """Guards against a blank page when emscripten's runtime is not on the server."""
        def remove(site):
            for name in ('orvenna.js', 'orvenna.js.gz'):
                os.remove(os.path.join(site, name))
        page = self.browser()
        page.open(self.broken_site(remove))
        self.says(page, SCRIPT_MISSING)

    def test_without_webgl(self):
        """Guards against the trick needing WebGL, which Qt's backing store does not draw with."""
        art = Art(browser.ARGS.pictures)
        page = self.browser(flags=['--disable-webgl', '--disable-3d-apis'])
        page.open(self.server.url)
        self.assertFalse(page.js('return !!document.createElement("canvas").getContext("webgl");'),
                         'WebGL is still there')
        page.wait_for('the first deal', LOAD_TIME, lambda p: stage_of(p, art) == 0)


if __name__ == '__main__':
    browser.main()
