# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs packaging/screenshots on a built program and looks at what it took:

  screenshots_check.py SCRIPT PROGRAM

Three pictures, each of the whole framed window, each of its own stage: the
question in green, then the figure's words in red, then the answer in green.
"""

import os
import subprocess
import sys
import tempfile

from PIL import Image

from xsession import BLUE, GREEN, RED, count_colour

CLIENT = (461, 496)
# picture, and whether the green question or answer and the red words show
STAGES = [
    ("first-deal.png", True, False),
    ("thinking.png", False, True),
    ("reveal.png", True, False),
]
# Fewer than a line of text's worth of pixels is not a line of text.
TEXT = 100


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    script, program = sys.argv[1:]
    problems = []
    with tempfile.TemporaryDirectory(prefix="orvenna-shots-") as folder:
        out = os.path.join(folder, "shots")  # made by the script
        result = subprocess.run([script, program, out], capture_output=True, text=True, timeout=80)
        if result.returncode != 0:
            problems.append(f"screenshots exited with status {result.returncode}:\n"
                            + result.stdout + result.stderr)
        images = {}
        for name, green, red in STAGES:
            path = os.path.join(out, name)
            if not os.path.exists(path):
                problems.append(f"no {name}")
                continue
            with Image.open(path) as f:
                image = images[name] = f.convert("RGB")
            # A frame adds a title bar and borders to the window's own pixels.
            if image.width <= CLIENT[0] or image.height <= CLIENT[1]:
                problems.append(f"{name} is {image.width}x{image.height}: no window frame")
            if count_colour(image, BLUE) < TEXT:
                problems.append(f"{name} does not show the page")
            if (count_colour(image, GREEN) >= TEXT) != green:
                problems.append(f"{name} {'lacks' if green else 'has'} the green lines")
            if (count_colour(image, RED) >= TEXT) != red:
                problems.append(f"{name} {'lacks' if red else 'has'} the figure's red words")
        if len(images) == 3 and images["first-deal.png"].tobytes() == images["reveal.png"].tobytes():
            problems.append("reveal.png is the first deal again")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
