# SPDX-License-Identifier: GPL-3.0-or-later
"""What every check script here does with its command line: pick the check
named first, hand it the rest, print what it found wrong."""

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
