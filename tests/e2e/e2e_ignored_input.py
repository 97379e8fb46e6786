# SPDX-License-Identifier: GPL-3.0-or-later
"""Input the trick must ignore: other buttons, presses dragged off the
window, double clicks, keys other than Space and Enter, a held key's
repeats, on the first deal and on the reveal."""

import time

import e2e
from e2e import play_until_reveal, stage_of
from xsession import poll_until

# Input that is not a click of the left button released inside the window.
# Points are client coordinates; (-60, 190) lies left of the window's frame.
INSIDE, OUTSIDE = (230, 190), (-60, 190)


def press_and_release(press_at, release_at):
    def act(program):
        program.point_at(*press_at)
        program.session.xdotool('mousedown', 1)
        program.point_at(*release_at)
        program.session.xdotool('mouseup', 1)
    return act


IGNORED_INPUT = [
    ('right click', lambda p: p.click(*INSIDE, button=3)),
    ('middle click', lambda p: p.click(*INSIDE, button=2)),
    ('right double click', lambda p: p.click(*INSIDE, button=3, repeat=2)),
    ('middle double click', lambda p: p.click(*INSIDE, button=2, repeat=2)),
    ('wheel', lambda p: (p.click(*INSIDE, button=4), p.click(*INSIDE, button=5))),
    ('left press released outside', press_and_release(INSIDE, OUTSIDE)),
    ('left press outside released inside', press_and_release(OUTSIDE, INSIDE)),
    ('other keys', lambda p: p.session.xdotool('key', 'a', 'Escape', 'Tab', 'Down', 'F1')),
    ('Space and Enter with a modifier', lambda p: p.session.xdotool('key', 'ctrl+space', 'shift+Return', 'alt+KP_Enter')),
]
HOLD = 1.0  # seconds a key is held down: the server repeats it meanwhile
SETTLE = 0.6  # a click that counts changes the page at once


class IgnoredInput(e2e.SessionTestCase):
    """Each test has a fresh program and tries every ignored input on it."""

    def assert_all_ignored(self, program):
        for name, act in IGNORED_INPUT:
            before = program.grab().tobytes()
            act(program)
            time.sleep(SETTLE)
            changed = program.grab().tobytes() != before
            with self.subTest(input=name):
                self.assertFalse(changed, 'the page changed')
            if changed:
                return  # the trick has moved on: the inputs after this one prove nothing
        # The program did answer all along: a real click still counts.
        stage = stage_of(program.grab(), self.art)
        program.click(*INSIDE)
        self.assertTrue(poll_until(lambda: stage_of(program.grab(), self.art) not in (stage, None), 5))

    def test_ignored_on_the_first_deal(self):
        """Guards against other buttons, a dragged-off press or another key starting the animation."""
        self.assert_all_ignored(self.shown_program())

    def revealed_program(self):
        """A fresh program with the reveal on the screen."""
        program = self.shown_program()
        play_until_reveal(program, self.art)
        self.assertEqual(stage_of(program.grab(), self.art), 2, 'the round did not come to the reveal')
        return program

    def test_ignored_on_the_reveal(self):
        """Guards against other buttons, a dragged-off press or another key dealing again."""
        self.assert_all_ignored(self.revealed_program())

    def test_double_click_on_the_reveal_deals_once(self):
        """Guards against the second press of a double click starting the animation."""
        program = self.revealed_program()
        program.click(*INSIDE, repeat=2)
        time.sleep(SETTLE)
        self.assertEqual(stage_of(program.grab(), self.art), 0)
        time.sleep(SETTLE)
        self.assertEqual(stage_of(program.grab(), self.art), 0)

    def test_held_space_on_the_reveal_deals_once(self):
        """Guards against a held key's repeats each counting as a click."""
        program = self.revealed_program()
        program.session.xdotool('keydown', 'space')
        time.sleep(HOLD)
        program.session.xdotool('keyup', 'space')
        time.sleep(SETTLE)
        self.assertEqual(stage_of(program.grab(), self.art), 0)


if __name__ == '__main__':
    e2e.main()
