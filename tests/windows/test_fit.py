#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's zoom on every screen of the requirements, asked of the
program's own rule under Wine (orvenna_fit_check: the monitor's DPI, its
work area below its panels, the frame Windows gives the window at that
density): the largest whole zoom up to DPI / 96 rounded at which the page
and its frame fit.

  python3 tests/windows/test_fit.py --exe orvenna.exe --pictures pictures.json \\
      --fit-check orvenna_fit_check.exe [--prefix P]
"""
import wine
from requirements import SCREENS
from wine import WineTestCase


class Fit(WineTestCase):
    def test_every_screen(self):
        for screen in SCREENS.values():
            with self.subTest(screen=screen.name):
                width, height = screen.size
                status, out = self.prefix.run(self.session, wine.ARGS.fit_check, screen.dpi or 96, width, height,
                                              screen.top_panel)
                self.assertEqual(status, 0, out)
                said = dict(line.split(' ', 1) for line in out.splitlines() if ' ' in line)
                print(f'{screen.name}: {said}')
                self.assertEqual(int(said['zoom']), screen.zoom, f'{screen.name}: {out}')


def options(parser):
    parser.add_argument('--fit-check', required=True, help='the built orvenna_fit_check.exe')


if __name__ == '__main__':
    wine.main(options)
