#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The site as an app: its manifest (its name, its icons, white), a service
worker that keeps the site, so that after the first visit the trick plays
with the network gone, and a new version of the site taken when it comes;
nothing else kept in the browser (no cookie, no storage, one cache).

  python3 tests/web/test_offline.py --site build-web/site --serve packaging/web/serve.py ...
"""
import os
import shutil
import subprocess
import sys
import tempfile

import browser
from browser import Server, WebTestCase, poll_until
from e2e import Art, stage_of
from requirements import CAPTION

LOAD_TIME = 60
HERE = os.path.dirname(os.path.abspath(__file__))
SERVICE_WORKER = os.path.join(HERE, '..', '..', 'packaging', 'web')

KEPT = '''return caches.keys().then(names => Promise.all(names.map(name => caches.open(name)
          .then(cache => cache.keys()).then(keys => [name, keys.map(k => new URL(k.url).pathname)]))));'''


class Offline(WebTestCase):
    def setUp(self):
        # A site of the test's own, which it changes to a new version.
        work = tempfile.TemporaryDirectory(prefix='orvenna-site-')
        self.addCleanup(work.cleanup)
        self.site = os.path.join(work.name, 'site')
        shutil.copytree(browser.ARGS.site, self.site)
        self.server = Server(self.site)
        self.addCleanup(lambda: self.server.stop())
        self.art = Art(browser.ARGS.pictures)

    def first_visit(self):
        page = self.opened()
        page.wait_for('the first deal', LOAD_TIME, lambda p: stage_of(p, self.art) == 0)
        kept = poll_until(lambda: (lambda k: k if len(k) == 1 and '/art/1x.pack' in k[0][1] else None)(
            page.js(KEPT)), 20)
        self.assertTrue(kept, f'the site was not kept: {page.js(KEPT)}')
        return page, kept[0][1]

    def test_manifest(self):
        """Guards against a site a browser cannot install as an app: no manifest, or one without its name,
        icons or white."""
        page = self.opened()
        link = poll_until(lambda: page.js('const l = document.querySelector("link[rel=manifest]"); return l && l.href;'),
                          LOAD_TIME)
        self.assertTrue(link, 'the page links no manifest')
        manifest = page.js('return fetch(arguments[0]).then(r => r.json());', link)
        self.assertEqual(manifest['name'], CAPTION)
        self.assertEqual(manifest['background_color'].lower(), '#ffffff')
        self.assertEqual(manifest['theme_color'].lower(), '#ffffff')
        sizes = set()
        for icon in manifest['icons']:
            status = page.js('return fetch(arguments[0]).then(r => r.status);', icon['src'])
            self.assertEqual(status, 200, icon['src'])
            sizes.add(icon['sizes'])
        self.assertIn('256x256', sizes)

    def test_plays_offline(self):
        """Guards against a trick that needs the network after the first visit, or a site that keeps more
        than its files."""
        page, kept = self.first_visit()
        for name in ('/', '/orvenna.js', '/orvenna.wasm', '/icon.png', '/manifest.webmanifest'):
            self.assertIn(name, kept)
        self.assertFalse([name for name in kept if name.startswith('/art/') and name != '/art/1x.pack'],
                         'pictures of a zoom the page does not draw at kept')
        self.assertEqual(page.js('return document.cookie;'), '')
        self.assertEqual(page.js('return localStorage.length + sessionStorage.length;'), 0)
        self.assertEqual(page.js('return indexedDB.databases().then(d => d.length);'), 0)
        # The network gone: the server stopped, and the browser offline.
        self.server.stop()
        page.cdp('Network.enable')
        page.cdp('Network.emulateNetworkConditions',
                 {'offline': True, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
        page.open(page.driver.current_url)
        page.wait_for('the first deal offline', LOAD_TIME, lambda p: stage_of(p, self.art) == 0)
        page.click()
        page.wait_for('the thinking offline', 10, lambda p: stage_of(p, self.art) == 1)
        self.server = Server(self.site)  # for the cleanup

    def test_new_version(self):
        """Guards against a site that, once kept, never shows its new version."""
        page, _ = self.first_visit()
        index = os.path.join(self.site, 'index.html')
        with open(index, encoding='utf-8') as f:
            text = f.read()
        with open(index, 'w', encoding='utf-8') as f:
            f.write(text.replace('<title>', '<meta name="orvenna-test" content="new">\n<title>'))
        for suffix in ('.br', '.gz'):
            os.remove(index + suffix)
        subprocess.run([sys.executable, os.path.join(SERVICE_WORKER, 'service_worker.py'),
                        os.path.join(SERVICE_WORKER, 'sw.js.in'), self.site], check=True)
        for suffix in ('.br', '.gz'):
            if os.path.exists(os.path.join(self.site, 'sw.js' + suffix)):
                os.remove(os.path.join(self.site, 'sw.js' + suffix))

        # The browser looks for a new worker a little after a navigation
        # the old one served, and not while another one comes.
        def new():
            page.open(self.server.url)
            return page.js('return !!document.querySelector("meta[name=orvenna-test]");')

        self.assertTrue(poll_until(new, 60, interval=2), f'the page stays on the version it kept: {page.js(KEPT)}')
        page.wait_for('the first deal of the new version', LOAD_TIME, lambda p: stage_of(p, self.art) == 0)
        self.assertTrue(poll_until(lambda: len(page.js(KEPT)) == 1, 10), f'the old version is kept too: {page.js(KEPT)}')


if __name__ == '__main__':
    browser.main()
