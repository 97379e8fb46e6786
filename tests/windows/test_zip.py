#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The portable download: the zip holds one folder with orvenna.exe and its
licences; unpacked anywhere (here a folder with a space and Cyrillic in its
name), the program runs from there and writes nothing: no file on the disk
and no registry key changes while it plays a round and closes.

  python3 tests/windows/test_zip.py --exe orvenna.exe --pictures pictures.json \\
      --zip Orvenna-1.0.0-windows-x64.zip --bare orvenna_bare.exe [--prefix P]
"""
import os
import zipfile

import wine
from requirements import CLIENT_SIZE, reveal_wait
from wine import WineTestCase

LICENCES = ('COPYING.txt', 'NOTICES.txt', 'SOURCE.txt')


def snapshot(prefix):
    """Every file under drive_c with its size and time, and the registry:
    each key of Wine's .reg files with its values (without the times Wine
    stamps on keys)."""
    files = {}
    for folder, _, names in os.walk(prefix / 'drive_c'):
        for name in names:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            files[os.path.relpath(path, prefix)] = (st.st_size, st.st_mtime_ns)
    registry = {}
    for reg in sorted(prefix.glob('*.reg')):
        key = None
        for line in reg.read_text(encoding='utf-8', errors='replace').splitlines():
            if line.startswith('['):
                key = (reg.name, line.split(']', 1)[0] + ']')
                registry[key] = []
            elif key and line and not line.startswith('#time='):
                registry[key].append(line)
    return files, registry


def changed_keys(before, after):
    return {k for k in before.keys() | after.keys() if before.get(k) != after.get(k)}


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
        # Wine records the machine (its display driver, with the time it
        # looked) in the registry whenever a window of a prefix first opens:
        # a bare Win32 window opens twice first, and what Wine changes between
        # those two runs is Wine's doing, not the program's.
        snapshots = []
        for _ in range(2):
            bare = self.start(wine.ARGS.bare, [str(n) for n in CLIENT_SIZE])
            bare.close_by_window_manager()
            self.assertEqual(bare.closes(), '')
            self.prefix.settle()
            snapshots.append(snapshot(self.prefix.path))
        wines_own = changed_keys(snapshots[0][1], snapshots[1][1])
        files, registry = snapshots[1]

        program = self.shown(exe)
        program.click()
        self.assertTrue(program.wait_for_stage(2, self.art, reveal_wait()), 'no reveal')
        program.close_by_window_manager()
        self.assertEqual(program.closes(), '')
        self.prefix.settle()
        files_after, registry_after = snapshot(self.prefix.path)
        changed = sorted(set(files.items()) ^ set(files_after.items()))
        self.assertEqual(changed, [], 'files written or changed')
        ours = sorted(changed_keys(registry, registry_after) - wines_own)
        self.assertEqual(ours, [], 'registry keys written or changed')


def options(parser):
    parser.add_argument('--zip', required=True, help='the built portable zip')
    parser.add_argument('--bare', required=True, help='the built orvenna_bare.exe, a bare Win32 window')


if __name__ == '__main__':
    wine.main(options)
