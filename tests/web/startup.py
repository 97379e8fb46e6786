#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the site against a bare Qt for WebAssembly window built the same
way (the yardstick): what the page downloads (raw, as gzip sends it, as
brotli sends it), the time from navigation to the window's first paint (the
first deal; the bare window's white), and the tab's memory then (the
renderer process's proportional set size, from /proc). Run by hand after
`./dev web`; prints a table for the README. Loads each site in turn, RUNS
times, each in a new browser, and gives the medians.

  python3 tests/web/startup.py --site build-web/site --bare-site build-web/site-bare \\
      --serve packaging/web/serve.py [--runs 7]
"""
import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))

import browser  # noqa: E402
from browser import Browser, Server  # noqa: E402

# The first paint as the page sees it: the first animation frame at which
# the window's canvas is opaque in its middle, in milliseconds from the
# navigation's start.
FIRST_PAINT = '''
const done = arguments[arguments.length - 1];
function look(now) {
  const canvases = [...document.querySelectorAll("#screen *")].flatMap(e => e.shadowRoot ? [...e.shadowRoot.querySelectorAll("canvas")] : []);
  const canvas = canvases.sort((a, b) => b.width * b.height - a.width * a.height)[0];
  if (canvas && canvas.width > 1) {
    const alpha = canvas.getContext("2d").getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data[3];
    if (alpha === 255)
      return done(now);
  }
  requestAnimationFrame(look);
}
requestAnimationFrame(look);
'''


def site_size(site):
    """What the page fetches, raw and as each compressed copy sends it: every
    file but the copies and the notices, which only a reader opens."""
    raw = gzip = brotli = 0
    for name in os.listdir(site):
        path = os.path.join(site, name)
        if name.endswith(('.gz', '.br')) or name == 'notices.txt':
            continue
        size = os.path.getsize(path)
        raw += size
        gzip += os.path.getsize(path + '.gz') if os.path.exists(path + '.gz') else size
        brotli += os.path.getsize(path + '.br') if os.path.exists(path + '.br') else size
    return raw, gzip, brotli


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


def measure(site, runs):
    server = Server(site)
    times, memory = [], []
    try:
        for _ in range(runs):
            page = Browser()
            try:
                page.open(server.url)
                page.driver.set_script_timeout(120)
                times.append(page.driver.execute_async_script(FIRST_PAINT))
                memory.append(tab_memory(page))
            finally:
                page.quit()
    finally:
        server.stop()
    return times, memory


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--bare-site', required=True)
    parser.add_argument('--serve', required=True)
    parser.add_argument('--runs', type=int, default=7)
    browser.ARGS = parser.parse_args()
    print('| site | download, raw | sent as gzip | sent as brotli | navigation to first paint, median (range) '
          '| tab memory then, median |')
    print('|---|---|---|---|---|---|')
    for name, site in (('Orvenna', browser.ARGS.site), ('bare Qt window', browser.ARGS.bare_site)):
        raw, gzip, brotli = site_size(site)
        times, memory = measure(site, browser.ARGS.runs)
        print(f'| {name} | {raw / 1e6:.2f} MB | {gzip / 1e6:.2f} MB | {brotli / 1e6:.2f} MB '
              f'| {statistics.median(times):.0f} ms ({min(times):.0f}-{max(times):.0f}) '
              f'| {statistics.median(memory):.1f} MB |', flush=True)

if __name__ == '__main__':
    main()
