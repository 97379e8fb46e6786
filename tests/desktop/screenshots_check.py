# SPDX-License-Identifier: GPL-3.0-or-later
"""The README's screenshots are what the program shows:

  screenshots_check.py FIXED_DEAL_PROGRAM PICTURES_JSON COMMITTED_DIR OUT_DIR REFRESH_COMMAND

takes the pictures afresh into OUT_DIR and compares each, pixel for
pixel, with the one committed in COMMITTED_DIR. When they differ it says
which, and the one command that refreshes the committed ones.
"""

import os
import subprocess
import sys

from PIL import Image, ImageChops

from requirements import CLIENT_SIZE

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'screenshots.py')
NAMES = ('first-deal.png', 'thinking.png', 'reveal.png')
# Corners of the page alone, at a zoom of 1 and of 2.
CORNERS = ('corner-1x.png', 'corner-2x.png')


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    program, pictures, committed, out, refresh = sys.argv[1:]
    result = subprocess.run([sys.executable, SCRIPT, program, pictures, out], capture_output=True, text=True,
                            timeout=120)
    if result.returncode != 0:
        print(f'screenshots.py exited with status {result.returncode}:\n{result.stdout}{result.stderr}')
        return 1
    problems = []
    for name in NAMES + CORNERS:
        with Image.open(os.path.join(out, name)) as f:
            fresh = f.convert('RGB')
        # A frame adds a title bar and borders to the window's own pixels.
        if name in NAMES and (fresh.width <= CLIENT_SIZE[0] or fresh.height <= CLIENT_SIZE[1]):
            problems.append(f'{name} is {fresh.width}x{fresh.height}: no window frame')
        path = os.path.join(committed, name)
        if not os.path.exists(path):
            problems.append(f'{path} is missing')
            continue
        with Image.open(path) as f:
            kept = f.convert('RGB')
        if kept.size != fresh.size:
            problems.append(f'{name}: committed {kept.size[0]}x{kept.size[1]}, '
                            f'the program shows {fresh.size[0]}x{fresh.size[1]}')
            continue
        diff = ImageChops.difference(kept, fresh).getbbox()
        if diff:
            problems.append(f'{name}: differs from what the program shows within {diff}; '
                            f'the program\'s is {os.path.join(out, name)}')
    for p in problems:
        print(p)
    if problems:
        print(f'After a deliberate change to what the window shows, refresh them with:\n    {refresh}')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
