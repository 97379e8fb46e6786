#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the README's picture of the trick in the browser: the fixed-deal
twin's page in headless Chromium at a device pixel ratio of 1, the figure
thinking (its fifth picture and "Думаю ..."), the whole viewport with the
white page around the window. Run by hand after `./dev web`:

  python3 tests/web/screenshot.py --site build-web/site-fixed-deal \\
      --serve packaging/web/serve.py --pictures build-web/pictures.json docs/screenshots/browser.png
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))

import browser  # noqa: E402
from browser import Browser, Server  # noqa: E402
from e2e import Art, red_line, stage_of  # noqa: E402

VIEWPORT = (560, 600)   # CSS pixels: the window and a margin of the page
THINKING_PICTURE = 5


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--site', required=True, help="the fixed-deal twin's site folder")
    parser.add_argument('--serve', required=True, help='packaging/web/serve.py')
    parser.add_argument('--pictures', required=True, help="the build's pictures.json")
    parser.add_argument('png', help='where the picture goes')
    browser.ARGS = args = parser.parse_args()
    art = Art(args.pictures)
    server = Server(args.site)
    page = Browser(size=VIEWPORT)
    try:
        page.open(server.url)
        page.wait_for('the first deal', 60, lambda p: stage_of(p, art) == 0)
        page.click()
        page.wait_for('the fifth thinking picture', 30,
                      lambda p: art.figure(p) == THINKING_PICTURE and red_line(p) == 'thinking')
        page.shot().save(args.png, optimize=True)
    finally:
        page.quit()
        server.stop()
    print(args.png)
    return 0


if __name__ == '__main__':
    sys.exit(main())
