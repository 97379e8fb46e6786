#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up under Wine, orvenna.exe beside a bare Win32 window built the same
way (orvenna_bare.exe, which paints its client white): the seconds from starting the process to its page on
the screen (the six cards of the first deal; the bare window's white),
read back from the X server every 5 ms. Runs them A B A B ... in one Wine
prefix and X session and prints the medians and their ratio. With --before,
another build of the program (an older commit, say) takes its turn in
each round too, and its ratio to this one is printed.

  python3 tests/windows/startup.py --exe orvenna.exe --bare orvenna_bare.exe \\
      --pictures pictures.json [--before other/orvenna.exe] [--prefix P] [--runs 9]
"""
import argparse
import os
import statistics
import sys
import time

import wine
from e2e import Art, stage_of
from requirements import CLIENT_SIZE, WHITE
from wine import WinePrefix, WineProgram
from xsession import XSession, poll_until

# The bare window is as large as the program's.
BARE_SIZE = [str(n) for n in CLIENT_SIZE]


def time_to_page(session, prefix, exe, shows, args=()):
    started = time.monotonic()
    program = WineProgram(session, prefix, exe, args)
    try:
        if not poll_until(lambda: shows(program.grab()), 60, interval=0.005):
            raise RuntimeError(f'{exe} never showed its page: {program.errors()}')
        return time.monotonic() - started
    finally:
        program.stop()
        program.process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--exe', required=True)
    parser.add_argument('--bare', required=True)
    parser.add_argument('--pictures', required=True)
    parser.add_argument('--before')
    parser.add_argument('--prefix')
    parser.add_argument('--runs', type=int, default=9)
    wine.ARGS = args = parser.parse_args()
    for name in ('exe', 'bare', 'pictures', 'before', 'prefix'):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    art = Art(args.pictures)

    def white(page):
        return page.size == CLIENT_SIZE and page.getcolors(1) == [(CLIENT_SIZE[0] * CLIENT_SIZE[1], WHITE)]

    def first_deal(page):
        return stage_of(page, art) == 0

    times = {'orvenna': [], 'bare': [], 'before': []}
    with XSession() as session:
        prefix = WinePrefix()
        try:
            # Wine starts its services with the first program: not counted.
            time_to_page(session, prefix, args.bare, white, BARE_SIZE)
            for _ in range(args.runs):
                times['orvenna'].append(time_to_page(session, prefix, args.exe, first_deal))
                times['bare'].append(time_to_page(session, prefix, args.bare, white, BARE_SIZE))
                if args.before:
                    times['before'].append(time_to_page(session, prefix, args.before, first_deal))
        finally:
            prefix.close()
    a, b = statistics.median(times['orvenna']), statistics.median(times['bare'])
    print(f'wine.startup_orvenna_ms: {a * 1000:.1f}')
    print(f'wine.startup_bare_ms: {b * 1000:.1f}')
    print(f'wine.startup_ratio: {a / b:.3f}')
    if args.before:
        c = statistics.median(times['before'])
        print(f'wine.startup_before_ms: {c * 1000:.1f}')
        print(f'wine.startup_ratio_to_before: {a / c:.3f}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
