#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The site says what it is made of: its page links the licence notices,
which the site serves, and they name every part linked into the program
with its licence, say where the source of each is with a written offer, and
carry the licences' texts.

  python3 tests/web/test_notices.py --site build-web/site --serve packaging/web/serve.py ...
"""
import browser
from browser import WebTestCase

# Each part that orvenna.wasm and orvenna.js hold, and the words in the
# notices that must name it.
PARTS = [
    ('stb_image, which decodes the pictures', ['stb_image', 'Sean Barrett', 'public domain', 'Expat']),
    ("emscripten's runtime", ['emscripten', 'musl', 'libc++', 'libc++abi', 'compiler-rt', 'dlmalloc']),
    ("the face the lines' ink is rendered from", ['PT Sans', 'ParaType']),
    ('the source offer', ['packaging/web/build', "Debian's source package", 'Written offer']),
    ("the program's own licence", ['GPL-3.0-or-later', 'GNU GENERAL PUBLIC LICENSE']),
]


class Notices(WebTestCase):
    def test_each_part_named(self):
        """Guards against a site whose page does not lead to its notices, or notices that leave out a part
        linked into the program, its licence, or where its source is."""
        page = self.opened()
        link = page.js('const l = document.querySelector("link[rel=license]"); return l ? l.href : null;')
        self.assertTrue(link, 'the page links no licence')
        status, text = page.js('return fetch(arguments[0]).then(r => r.text().then(t => [r.status, t]));', link)
        self.assertEqual(status, 200, link)
        for part, words in PARTS:
            with self.subTest(part=part):
                missing = [word for word in words if word.lower() not in text.lower()]
                self.assertEqual(missing, [], f'{link} does not name {part}')


if __name__ == '__main__':
    browser.main()
