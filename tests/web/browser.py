# SPDX-License-Identifier: GPL-3.0-or-later
"""The fixture of the web tests: serves a site folder on 127.0.0.1
(packaging/web/serve.py, a free port), opens it in Debian's Chromium, headless,
driven through chromium-driver by Selenium, and looks at the page the way a
player would: a screenshot of the page's place, clicks and keys sent as
the browser's own input events, and what the page says.

Each test file calls main(); CTest passes --site (the folder), --serve (the
server script) and --pictures (pictures.json, to recognise cards and figure
pictures on the screen), and for some tests --fixed-deal-site and --screenshots."""

import argparse
import base64
import io
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common import utils
from selenium.webdriver.common.action_chains import ActionChains

ARGS = None  # set by main()

# What a browser that is not a player's must not do here: the GPU is not
# there, and the background services would knock on a closed network for
# ever. Chromium's sandbox needs a user other than root: as root it goes.
CHROMIUM_FLAGS = ['--headless', '--disable-gpu', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--disable-quic', '--disable-default-apps', '--disable-extensions',
                  '--mute-audio', '--hide-scrollbars'] + (['--no-sandbox'] if os.geteuid() == 0 else [])


def poll_until(what, timeout, interval=0.05):
    """what()'s first true value within timeout seconds, else None."""
    end = time.monotonic() + timeout
    while True:
        value = what()
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(interval)


class DriverService(Service):
    """chromium-driver reached on 127.0.0.1: a fresh Debian root may have no
    /etc/hosts, and then no name localhost, which Selenium would ask for."""

    @property
    def service_url(self):
        return f'http://127.0.0.1:{self.port}'

    def is_connectable(self):
        return utils.is_connectable(self.port, '127.0.0.1')


class Server:
    """The site served as a static host serves it."""

    def __init__(self, site):
        self.process = subprocess.Popen([sys.executable, ARGS.serve, site], stdout=subprocess.PIPE, text=True)
        self.url = self.process.stdout.readline().strip()
        if not self.url.startswith('http://127.0.0.1:'):
            self.stop()
            raise RuntimeError(f'the server did not start: {self.url!r}')

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class Browser:
    """One headless Chromium with a profile of its own, at a window size and
    device pixel ratio, with extra command-line flags."""

    def __init__(self, size=(800, 700), ratio=1, flags=(), mobile=False):
        self.profile = tempfile.TemporaryDirectory(prefix='orvenna-chromium-')
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        for flag in CHROMIUM_FLAGS + list(flags):
            options.add_argument(flag)
        options.add_argument(f'--user-data-dir={self.profile.name}')
        options.add_argument(f'--window-size={size[0]},{size[1]}')
        # Every message of the page's console, read back by console().
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL', 'performance': 'ALL'})
        self.driver = webdriver.Chrome(options=options, service=DriverService('/usr/bin/chromedriver'))
        self.driver.set_page_load_timeout(60)
        self.driver.set_script_timeout(60)
        self.cdp('Emulation.setDeviceMetricsOverride',
                 {'width': size[0], 'height': size[1], 'deviceScaleFactor': ratio, 'mobile': mobile})
        self.ratio = ratio

    def cdp(self, command, parameters=None):
        return self.driver.execute_cdp_cmd(command, parameters or {})

    def quit(self):
        try:
            self.driver.quit()
        finally:
            self.profile.cleanup()

    def open(self, url):
        self.driver.get(url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def status(self):
        """The page's own line (loading, or what stopped the trick), '' when hidden."""
        return self.js('const s = document.getElementById("status");'
                       'return s && getComputedStyle(s).display !== "none" ? s.innerText : "";')

    def place(self):
        """Where the page's place lies on the viewport, CSS pixels: x, y, width, height."""
        r = self.js('const r = document.getElementById("trick").getBoundingClientRect();'
                    'return [r.x, r.y, r.width, r.height];')
        return tuple(r)

    def shot(self):
        """The viewport as the player sees it, in device pixels."""
        data = self.cdp('Page.captureScreenshot', {'format': 'png', 'captureBeyondViewport': False})['data']
        return Image.open(io.BytesIO(base64.b64decode(data))).convert('RGB')

    def page(self):
        """The page's place on the screenshot: the page the program shows,
        in device pixels."""
        x, y, w, h = self.place()
        r = self.ratio
        return self.shot().crop((round(x * r), round(y * r), round((x + w) * r), round((y + h) * r)))

    def click(self, x=230, y=190):
        """A click at (x, y), CSS pixels from the page's top-left corner."""
        px, py, _, _ = self.place()
        for kind in ('mousePressed', 'mouseReleased'):
            self.cdp('Input.dispatchMouseEvent', {'type': kind, 'x': px + x, 'y': py + y, 'button': 'left',
                                                  'clickCount': 1})

    def key(self, key):
        ActionChains(self.driver).send_keys(key).perform()

    def console(self):
        """The console's messages since the last call: (level, text)."""
        return [(m['level'], m['message']) for m in self.driver.get_log('browser')]

    def requests(self):
        """Every URL the page asked for since the last call."""
        urls = []
        for entry in self.driver.get_log('performance'):
            message = json.loads(entry['message'])['message']
            if message['method'] == 'Network.requestWillBeSent':
                urls.append(message['params']['request']['url'])
        return urls

    def wait_for(self, what, timeout, shows):
        """The first page within timeout seconds for which shows(page) holds."""
        found = poll_until(lambda: (lambda p: p if shows(p) else None)(self.page()), timeout, interval=0.02)
        if found is None:
            raise AssertionError(f'never saw {what}; the page says {self.status()!r}; console: {self.console()}')
        return found


class WebTestCase(unittest.TestCase):
    """A server for the test's site and a browser for each test."""
    SITE = 'site'

    def setUp(self):
        self.server = Server(getattr(ARGS, self.SITE))
        self.addCleanup(self.server.stop)

    def browser(self, **options):
        browser = Browser(**options)
        self.addCleanup(browser.quit)
        return browser

    def opened(self, **options):
        """A browser on the site, its page fully loaded."""
        browser = self.browser(**options)
        browser.open(self.server.url)
        return browser


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--fixed-deal-site')
    parser.add_argument('--serve', required=True)
    parser.add_argument('--pictures', required=True)
    parser.add_argument('--screenshots')
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)

