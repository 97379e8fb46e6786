# SPDX-License-Identifier: GPL-3.0-or-later
"""What the check scripts share: what every one does with its command line
(pick the check named first, hand it the rest, print what it found wrong),
and the files a tree holds."""

import os
import sys


def run(checks, usage):
    """checks maps a name to (function, how many arguments it takes); the
    function returns a list of problems. Returns the exit status."""
    if len(sys.argv) < 2 or sys.argv[1] not in checks or len(sys.argv) - 2 != checks[sys.argv[1]][1]:
        sys.exit(usage)
    problems = checks[sys.argv[1]][0](*sys.argv[2:])
    for p in problems:
        print(p)
    return 1 if problems else 0


def files_under(root):
    """The path of every file under root, relative to root."""
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}
