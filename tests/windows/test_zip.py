#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The portable download: the zip holds one folder with orvenna.exe and its
licences; unpacked anywhere (here a folder with a space and Cyrillic in its
name), the program runs from there and writes nothing: no file on the disk
and no registry key changes while it plays a round and closes.

  python3 tests/windows/test_zip.py --exe orvenna.exe --pictures pictures.json \\
      --zip Orvenna-1.0.0-windows-x64.zip [--prefix P]
"""
import os
import zipfile

import wine
from requirements import reveal_wait
from wine import WineTestCase

LICENCES = ('COPYING.txt', 'NOTICES.txt', 'SOURCE.txt')


def snapshot(prefix):
    """Every file under drive_c with its size and time, and the registry's
    keys and values (Wine's .reg files without the times it stamps on keys)."""
    files = {}
    for folder, _, names in os.walk(prefix / 'drive_c'):
        for name in names:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            files[os.path.relpath(path, prefix)] = (st.st_size, st.st_mtime_ns)
    registry = {}
    for reg in sorted(prefix.glob('*.reg')):
        lines = reg.read_text(encoding='utf-8', errors='replace').splitlines()
        registry[reg.name] = [line.split(']', 1)[0] + ']' if line.startswith('[') else line
                              for line in lines if not line.startswith(('#time=', ';; All keys relative'))]
    return files, registry


class Zip(WineTestCase):
    def test_runs_from_anywhere_and_writes_nothing(self):
        with zipfile.ZipFile(wine.ARGS.zip) as z:
            names = z.namelist()
            tops = {n.split('/')[0] for n in names}
            self.assertEqual(len(tops), 1, f'not one folder: {sorted(tops)}')
            top = tops.pop()
            for name in ('orvenna.exe',) + LICENCES:
                self.assertIn(f'{top}/{name}', names)
            where = self.prefix.drive_c() / 'Игры и прочее'
            z.extractall(where)
        exe = where / top / 'orvenna.exe'
        self.prefix.settle()
        before = snapshot(self.prefix.path)
        program = self.shown(exe)
        program.click()
        self.assertTrue(program.wait_for_stage(2, self.art, reveal_wait()), 'no reveal')
        program.close_by_window_manager()
        self.assertEqual(program.closes(), '')
        self.prefix.settle()
        after = snapshot(self.prefix.path)
        changed = sorted(set(before[0].items()) ^ set(after[0].items()))
        self.assertEqual(changed, [], 'files written or changed')
        for name in before[1]:
            self.assertEqual(before[1][name], after[1].get(name), f'the registry ({name}) changed')


def options(parser):
    parser.add_argument('--zip', required=True, help='the built portable zip')


if __name__ == '__main__':
    wine.main(options)
