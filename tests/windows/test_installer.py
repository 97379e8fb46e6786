#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The installer installs silently for the whole machine (msiexec /i ...
/qn), puts Orvenna in the Start menu with its icon, and that entry starts
the program; the silent uninstall (msiexec /x ... /qn) leaves every file as
it was before.

  python3 tests/windows/test_installer.py --exe orvenna.exe --pictures pictures.json \\
      --probe orvenna_winprobe.exe --msi Orvenna-1.0.0-x64.msi [--prefix P]
"""
import shutil

import wine
from checks import files_under
from requirements import CAPTION
from wine import WineTestCase

INSTALLED = ('orvenna.exe', 'COPYING.txt', 'NOTICES.txt', 'SOURCE.txt')
# Windows puts a per-machine entry in the common Start menu; Wine's installer
# puts it in the user's (it maps ProgramMenuFolder to the user's programs
# whatever ALLUSERS says). Either is where the Start menu shows it.
START_MENUS = ('ProgramData/Microsoft/Windows/Start Menu/Programs',
               'users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs')


class Installer(WineTestCase):
    def test_install_start_uninstall(self):
        c = self.prefix.drive_c()
        shutil.copy(wine.ARGS.msi, c / 'orvenna.msi')
        before = files_under(c)

        status, out = self.prefix.run(self.session, 'msiexec', '/i', r'C:\orvenna.msi', '/qn', timeout=300)
        self.assertEqual(status, 0, out)
        folder = c / 'Program Files' / 'Orvenna'
        for name in INSTALLED:
            self.assertTrue((folder / name).is_file(), f'{name} is not installed')
        shortcuts = [p for menu in START_MENUS for p in c.glob(menu + '/Orvenna.lnk')]
        self.assertEqual(len(shortcuts), 1, 'no Start-menu entry, or more than one')
        shortcut = shortcuts[0]
        self.assertIn(b'orvenna.ico', shortcut.read_bytes().replace(b'\0', b''), 'the entry has no icon of ours')
        icons = [f for f in files_under(c) - before if f.lower().endswith('orvenna.ico')]
        self.assertTrue(icons, 'the entry\'s icon is not on the disk')

        status, out = self.prefix.run(self.session, 'start', 'C:\\' + str(shortcut.relative_to(c)).replace('/', '\\'))
        self.assertEqual(status, 0, out)
        status, found, out = self.probe('window', CAPTION, 60)
        self.assertEqual(status, 0, 'the Start-menu entry showed no window: ' + out)
        self.assertEqual(self.probe('close', CAPTION)[0], 0)

        status, out = self.prefix.run(self.session, 'msiexec', '/x', r'C:\orvenna.msi', '/qn', timeout=300)
        self.assertEqual(status, 0, out)
        left = files_under(c) - before
        self.assertEqual(left, set(), 'the uninstall left files behind')
        self.assertFalse(folder.exists(), 'the uninstall left Program Files\\Orvenna')


def options(parser):
    parser.add_argument('--msi', required=True, help='the built installer')


if __name__ == '__main__':
    wine.main(options)
