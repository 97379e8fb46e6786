#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows downloads weigh what a card trick may: orvenna.exe at most
1 MB, the portable zip at most 600 KB.

  python3 tests/windows/sizes.py orvenna.exe Orvenna-1.0.0-windows-x64.zip
"""
import os
import sys

LIMITS = (1024 * 1024, 600 * 1024)


def main():
    failed = 0
    for path, limit in zip(sys.argv[1:3], LIMITS):
        size = os.path.getsize(path)
        print(f'{os.path.basename(path)}: {size} bytes ({size / 1024:.0f} KB), at most {limit // 1024} KB')
        failed |= size > limit
    return int(failed)


if __name__ == '__main__':
    sys.exit(main())
