#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the site in headless Chromium beside a yardstick page that this
script builds: the same first deal (the README's, docs/screenshots/
first-deal.png) as six <img> of the cards' PNG files and its three lines as
text, served the same way. For each: the bytes the page fetched as brotli
sends them until its first deal was drawn (and in all, the app's icon
with it), at a device pixel ratio of 1 and of 2; the time from navigation
to the first deal drawn (the page's mark "orvenna-first-deal", and the
yardstick's when its pictures have come, each after the frame that shows
them); and the tab's memory then (the renderer processes' proportional set
size, from /proc). Each page loaded RUNS times, each in a new browser;
medians. Run by hand after `./dev web`; prints a table for the README.

  python3 tests/web/startup.py --site build-web/site --serve packaging/web/serve.py \\
      --pictures build-web/pictures.json --screenshots docs/screenshots [--runs 7]
"""
import argparse
import html
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'support'))

from PIL import Image  # noqa: E402

import browser  # noqa: E402
from browser import Browser, Server, poll_until  # noqa: E402
from e2e import Art  # noqa: E402
from requirements import CLIENT_SIZE, LINES, slot_box  # noqa: E402

MARK = '''const m = performance.getEntriesByName(arguments[0]);
          return m.length ? m[0].startTime : null;'''
FETCHED = '''return performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource"))
               .map(e => [e.name, e.startTime, e.encodedBodySize]);'''

YARDSTICK = '''<!doctype html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Orvenna</title>
<style>
  html, body {{ margin: 0; height: 100%; background: #fff; overflow: hidden; }}
  #deal {{ position: absolute; left: calc(50% - {half_w}px); top: calc(50% - {half_h}px);
           width: {w}px; height: {h}px; font-family: "PT Sans", sans-serif; }}
  #deal img, #deal p {{ position: absolute; margin: 0; white-space: nowrap; }}
</style>
</head>
<body>
<div id="deal">
{items}
</div>
<script>
"use strict";
// Drawn once every picture has come, after the frame that shows them.
Promise.all([...document.images].map(i => i.decode())).then(
  () => requestAnimationFrame(() => setTimeout(() => performance.mark("orvenna-first-deal"))));
</script>
</body>
</html>
'''


def yardstick(folder, art_dir, screenshots, pictures):
    """The yardstick's site in folder: its page and the six cards' PNGs."""
    art = Art(pictures)
    # The Linux screenshot holds the window's frame around the page.
    shot = Image.open(os.path.join(screenshots, 'first-deal.png')).convert('RGB')
    deal = (None,)
    for dy in range(shot.height - CLIENT_SIZE[1] + 1):
        for dx in range(shot.width - CLIENT_SIZE[0] + 1):
            if None in deal:
                deal = art.deal(shot.crop((dx, dy, dx + CLIENT_SIZE[0], dy + CLIENT_SIZE[1])))
    if None in deal:
        sys.exit(f'startup.py: the first deal of first-deal.png is not recognised: {deal}')
    items = []
    for slot, card in enumerate(deal):
        left, top, right, bottom = slot_box(slot)
        shutil.copy(os.path.join(art_dir, 'cards', '1x', f'{card:02d}.png'), os.path.join(folder, f'{card:02d}.png'))
        items.append(f'<img src="{card:02d}.png" alt="" style="left: {left}px; top: {top}px" '
                     f'width="{right - left}" height="{bottom - top}">')
    colours = {'green': '#008000', 'red': '#f00', 'blue': '#00f'}
    for name in ('ask1', 'ask2', 'footer'):
        line = LINES[name]
        x, y = line.at
        y = y if y >= 0 else CLIENT_SIZE[1] + y
        items.append(f'<p style="left: {x}px; top: {y}px; font-size: {line.pixels}px; line-height: 1; '
                     f'color: {colours.get(line.colour, "#000")}">{html.escape(line.text)}</p>')
    with open(os.path.join(folder, 'index.html'), 'w', encoding='utf-8') as f:
        f.write(YARDSTICK.format(w=CLIENT_SIZE[0], h=CLIENT_SIZE[1], half_w=CLIENT_SIZE[0] // 2,
                                 half_h=CLIENT_SIZE[1] // 2, items='\n'.join(items)))
    subprocess.run([sys.executable, os.path.join(HERE, '..', '..', 'packaging', 'web', 'compress.py'), folder],
                   check=True, stdout=subprocess.DEVNULL)


def descendants(pid):
    """Every process below pid, from /proc."""
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open(f'/proc/{entry}/stat') as stat:
                    parent = int(stat.read().rsplit(')', 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def tab_memory(page):
    """The proportional set size of the browser's renderer processes (the
    page's, and any spare one the browser keeps), in MB."""
    kb = 0
    for pid in descendants(page.driver.service.process.pid):
        try:
            with open(f'/proc/{pid}/cmdline', 'rb') as cmdline:
                if b'--type=renderer' not in cmdline.read():
                    continue
            with open(f'/proc/{pid}/smaps_rollup') as rollup:
                kb += next(int(line.split()[1]) for line in rollup if line.startswith('Pss:'))
        except OSError:
            continue
    return kb / 1024


def load(url, ratio):
    """One load in a new browser: ms to the first deal, KB fetched until then
    and in all a second later, MB of memory."""
    page = Browser(ratio=ratio)
    try:
        page.open(url)
        shown = poll_until(lambda: page.js(MARK, 'orvenna-first-deal'), 60, interval=0.01)
        if shown is None:
            sys.exit(f'startup.py: {url} never drew its first deal')
        memory = tab_memory(page)
        early = sum(size for _, start, size in page.js(FETCHED) if start <= shown)
        poll_until(lambda: False, 1)
        # What the browser fetched for the app afterwards (its icon, say).
        fetched = page.js(FETCHED)
        return shown, early / 1000, sum(size for _, _, size in fetched) / 1000, memory
    finally:
        page.quit()


def measure(site, runs, ratio):
    server = Server(site)
    try:
        loads = [load(server.url, ratio) for _ in range(runs)]
    finally:
        server.stop()
    return [statistics.median(values) for values in zip(*loads)], [load[0] for load in loads]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--serve', required=True)
    parser.add_argument('--pictures', required=True)
    parser.add_argument('--screenshots', required=True)
    parser.add_argument('--art', default=os.path.join(HERE, '..', '..', 'art'))
    parser.add_argument('--runs', type=int, default=7)
    browser.ARGS = args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix='orvenna-yardstick-') as folder:
        yardstick(folder, args.art, args.screenshots, args.pictures)
        print('| page | ratio | fetched until the first deal, brotli | fetched in all | '
              'navigation to the first deal, median (range) | tab memory then, median |')
        print('|---|---|---|---|---|---|')
        results = {}
        for ratio in (1, 2):
            for name, site in (('Orvenna', args.site), ('yardstick', folder)):
                (shown, early, fetched, memory), times = measure(site, args.runs, ratio)
                results[name, ratio] = (shown, early, memory)
                print(f'| {name} | {ratio} | {early:.1f} KB | {fetched:.1f} KB | {shown:.0f} ms '
                      f'({min(times):.0f}-{max(times):.0f}) | {memory:.1f} MB |', flush=True)
        ours, theirs = results['Orvenna', 1], results['yardstick', 1]
        print(f'\nAt ratio 1: time {ours[0] / theirs[0]:.2f} x the yardstick\'s, memory {ours[2] / theirs[2]:.2f} x')


if __name__ == '__main__':
    main()
