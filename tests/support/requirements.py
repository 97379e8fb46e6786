# SPDX-License-Identifier: GPL-3.0-or-later
"""The tests' own statement of what the program must show, from
requirements.json beside this file (the same table the C++ tests read).
Never taken from the program."""

import json
from pathlib import Path

_TABLE = json.loads(Path(__file__).with_name('requirements.json').read_text(encoding='utf-8'))

CAPTION = _TABLE['window']['caption']
CLIENT_SIZE = tuple(_TABLE['window']['client'])

COLOURS = {name: tuple(rgb) for name, rgb in _TABLE['colours'].items()}
WHITE, GREEN, RED, BLUE = (COLOURS[c] for c in ('white', 'green', 'red', 'blue'))

CARD_SIZE = tuple(_TABLE['cards']['size'])
SLOTS = [tuple(s) for s in _TABLE['cards']['slots']]
FIRST_SET = list(_TABLE['cards']['first_set'])
SECOND_FACES = list(_TABLE['cards']['second_faces'])
CARD_BACK = _TABLE['cards']['back']
CARD_NAMES = list(_TABLE['cards']['names'])

FIGURE_AT = tuple(_TABLE['figure']['at'])
FIGURE_SIZE = tuple(_TABLE['figure']['size'])
# left, top, right, bottom (exclusive)
FIGURE_BOX = FIGURE_AT + (FIGURE_AT[0] + FIGURE_SIZE[0], FIGURE_AT[1] + FIGURE_SIZE[1])

TIMING = dict(_TABLE['timing'])


def reveal_window():
    """(earliest, latest): seconds after a click on the first deal within
    which the reveal must be on the screen. It is due when the first tick
    comes, right after the click, and the reveal comes that long after it.

    The clock starts just before the click is sent, so what is measured can
    only come out late, never early: the early side allows three quarters of
    a tick, so that a reveal a whole tick early is still out. The late side
    allows for what lies between the program and the screen's reader:
    xdotool starting and sending the click, a look at the screen every few
    tens of milliseconds, and a machine loaded with other builds and tests.
    The pace of the ticks themselves is checked tick by tick, not here."""
    due = (TIMING['first_tick_ms'] + TIMING['reveal_after_first_tick_ms']) / 1000
    early = 0.75 * TIMING['tick_ms'] / 1000
    late = 1.9
    return due - early, due + late


def reveal_wait():
    """Seconds that a test which does not judge the animation's timing waits
    for the reveal after its click: twice the latest reveal_window() allows,
    for a program under the sanitizers on a loaded machine."""
    return 2 * reveal_window()[1]


class Screen:
    def __init__(self, entry):
        self.name = entry['name']
        self.size = tuple(entry['size'])
        self.dpi = entry['dpi']
        self.top_panel = entry['top_panel']
        self.ratio = (entry['dpi'] or 96) / 96
        self.whole_zoom = entry['whole_zoom']
        self.zoom = entry['zoom']


SCREENS = {entry['name']: Screen(entry) for entry in _TABLE['screens']['cases']}

ACCESSIBILITY = dict(_TABLE['accessibility'])
ICON_SIZE = tuple(_TABLE['icon']['size'])


class Line:
    def __init__(self, entry):
        self.name = entry['name']
        self.stage = entry['stage']
        self.text = entry['text']
        self.at = tuple(entry['at'])
        self.points = entry['points']
        self.pixels = entry['pixels']
        self.colour = COLOURS[entry['colour']]

    def band(self):
        """The rows the line's letters may take, across the whole page:
        (left, top, right, bottom), bottom exclusive. A letter reaches up
        to the line's point and down a quarter of its size below its size."""
        x, y = self.at
        return (0, y, CLIENT_SIZE[0], min(CLIENT_SIZE[1], y + self.pixels + self.pixels // 4))


LINES = {entry['name']: Line(entry) for entry in _TABLE['lines']}


def slot_box(slot, zoom=1):
    """(left, top, right, bottom) of a slot on a page at zoom, bottom and
    right exclusive."""
    x, y = SLOTS[slot]
    return (x * zoom, y * zoom, (x + CARD_SIZE[0]) * zoom, (y + CARD_SIZE[1]) * zoom)
