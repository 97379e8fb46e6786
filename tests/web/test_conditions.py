#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the trick cannot start, the page says why in a line of its own,
never a blank or a half-drawn page: opened from file://, a browser without
WebAssembly, a file of the site missing or corrupt. Without WebGL it plays:
the page is put on a 2D canvas.

  python3 tests/web/test_conditions.py --site build-web/site --serve packaging/web/serve.py ...
"""
import contextlib
import os
import shutil
import tempfile

import browser
from browser import Browser, Server, WebTestCase, poll_until
from e2e import Art, stage_of

LOAD_TIME = 60
# The page's own lines, as a player reads them.
FROM_FILE = 'Эту страницу нужно открыть через веб-сервер: из файла браузер фокус не запустит.'
NO_WASM = 'Этот браузер не запускает WebAssembly, а без него фокуса не показать.'
NOT_LOADED = 'Не удалось загрузить фокус: файл программы не пришёл или испорчен.'
SCRIPT_MISSING = 'Не удалось загрузить фокус: файл {} не пришёл.'
PICTURES_BROKEN = 'Не удалось загрузить фокус: файл с картинками не пришёл или испорчен.'


def removed(name):
    """A change to a site: name gone, and its compressed copies."""
    def remove(site):
        for path in (name, name + '.gz', name + '.br'):
            os.remove(os.path.join(site, path))
    return remove


def cut_short(name):
    """A change to a site: name cut to its first half, as a download broken off, without its compressed copies."""
    def cut(site):
        path = os.path.join(site, name)
        with open(path, 'r+b') as f:
            f.truncate(os.path.getsize(path) // 2)
        for suffix in ('.gz', '.br'):
            os.remove(path + suffix)
    return cut


def corrupt_picture(site):
    """A change to a site: the pictures' pack whole, but the bytes of its first picture past the PNG header
    turned over (a broken build, or a host that changed the file)."""
    path = os.path.join(site, 'art', '1x.pack')
    with open(path, 'r+b') as f:
        data = bytearray(f.read())
        start = data.index(b'\n\n') + 2
        for at in range(start + 40, start + 400):
            data[at] ^= 0x5a
        f.seek(0)
        f.write(data)
    # The copies a server sends in its place go with it: the lines' ink
    # makes the pack worth compressing.
    for suffix in ('.gz', '.br'):
        os.remove(path + suffix)


# What is wrong with the site, what the page says then, and what its detail
# holds beside (None: nothing in particular).
BROKEN_SITES = [
    ('the program\'s code missing', removed('orvenna.wasm'), NOT_LOADED, None),
    ('the program\'s code cut short', cut_short('orvenna.wasm'), NOT_LOADED, None),
    ('emscripten\'s runtime missing', removed('orvenna.js'), SCRIPT_MISSING.format('orvenna.js'), None),
    ('the pictures missing', lambda site: os.remove(os.path.join(site, 'art', '1x.pack')), PICTURES_BROKEN, '404'),
    ('the pictures cut short', cut_short(os.path.join('art', '1x.pack')), PICTURES_BROKEN, None),
    ('a picture corrupt', corrupt_picture, PICTURES_BROKEN, None),
]


class Conditions(WebTestCase):
    def says(self, page, line):
        said = poll_until(lambda: page.status().startswith(line) and page.status(), LOAD_TIME)
        self.assertTrue(said, f'the page says {page.status()!r}, not {line!r}')
        self.assertEqual(page.js('return getComputedStyle(document.getElementById("page")).visibility;'),
                         'hidden', 'the program\'s canvas shows beside the line')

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

    def test_broken_site(self):
        """Guards against waiting for ever, a blank page or a half-drawn one when a file of the site does not
        come whole."""
        for what, change, line, detail in BROKEN_SITES:
            with self.subTest(what), contextlib.ExitStack() as done:
                site = os.path.join(done.enter_context(tempfile.TemporaryDirectory(prefix='orvenna-site-')), 'site')
                shutil.copytree(browser.ARGS.site, site)
                change(site)
                server = Server(site)
                done.callback(server.stop)
                page = Browser()
                done.callback(page.quit)
                page.open(server.url)
                self.says(page, line)
                if detail:
                    self.assertIn(detail, page.status())

    def test_without_webgl(self):
        """Guards against the trick needing WebGL, which a 2D canvas does not."""
        art = Art(browser.ARGS.pictures)
        page = self.browser(flags=['--disable-webgl', '--disable-3d-apis'])
        page.open(self.server.url)
        self.assertFalse(page.js('return !!document.createElement("canvas").getContext("webgl");'),
                         'WebGL is still there')
        page.wait_for('the first deal', LOAD_TIME, lambda p: stage_of(p, art) == 0)


if __name__ == '__main__':
    browser.main()
