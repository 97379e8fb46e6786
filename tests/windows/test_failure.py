#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A program whose picture is broken says so in one message box, naming the
picture, and ends with status 1 once the box is closed. The picture is
broken in a copy of orvenna.exe: the compressed stream of its first card's
pixels loses its header, as a damaged download would.

  python3 tests/windows/test_failure.py --exe orvenna.exe --pictures pictures.json \\
      --probe orvenna_winprobe.exe [--prefix P]
"""
import json
import os
import subprocess

import wine
from wine import WineTestCase



def broken_copy(exe, png, out):
    with open(exe, 'rb') as f:
        data = bytearray(f.read())
    with open(png, 'rb') as f:
        picture = f.read()
    at = data.find(picture)
    if at < 0 or data.find(picture, at + 1) >= 0:
        raise AssertionError(f'{png} is not once, as it is, in {exe}')
    # The two bytes that open the zlib stream, just after the first IDAT
    # chunk's name: no decoder can inflate what follows them.
    stream = picture.index(b'IDAT') + 4
    for i in range(at + stream, at + stream + 2):
        data[i] ^= 0xFF
    with open(out, 'wb') as f:
        f.write(data)


class Failure(WineTestCase):
    def test_broken_picture(self):
        with open(wine.ARGS.pictures, encoding='utf-8') as f:
            png = json.load(f)['cards']['1'][0]
        name = 'art/cards/1x/' + os.path.basename(png)
        exe = os.path.join(self.prefix.tmp.name, 'orvenna.exe')
        broken_copy(wine.ARGS.exe, png, exe)
        process = self.session.start([wine.WINE, exe], extra_env=self.prefix.env(), log='broken')
        self.addCleanup(lambda: process.poll() is None and process.kill())
        status, found, out = self.probe('texts', 'dialog', 60)
        self.assertEqual(status, 0, 'no message box; output:\n' + self.session.log('broken'))
        print(out)
        self.assertIn(name, out, 'the message box does not name the broken picture')
        self.assertEqual(self.probe('press', 'dialog', 'OK')[0], 0)
        try:
            self.assertEqual(process.wait(20), 1)
        except subprocess.TimeoutExpired:
            self.fail('the program did not end once its message box was closed')
        self.assertIn(name, self.session.log('broken'), 'standard error does not name the broken picture')


if __name__ == '__main__':
    wine.main()
