# SPDX-License-Identifier: GPL-3.0-or-later
"""Several rounds of the trick, the deals compared across them, and the
input the trick must ignore."""

import time

import harness
from harness import (CARD_BACK, FIRST_SET, FOOTER_BAND, GREEN, PALETTE, REVEAL_BANDS, SECOND_FACES, WHITE,
                     colour_box, colours, slot_box, stage_of, stray_pixel, wait_for)

ROUNDS = 3


def slot_pictures(image):
    """The six slots' pixels, as a person compares cards: by how they look."""
    return tuple(image.crop(slot_box(s)).tobytes() for s in range(6))


def play_until_reveal(program, art):
    """Clicks the first deal and waits until the animation gives way to six
    cards again, whichever they are; returns the seconds that took."""
    clicked = program.click()

    def six_cards():
        return None not in art.deal(program.grab())

    if not wait_for(lambda: not six_cards(), 5, interval=0.02):
        raise AssertionError('the click did not start the animation')
    if not wait_for(six_cards, 20, interval=0.02):
        raise AssertionError('no cards after the animation; errors:\n' + program.errors())
    return time.monotonic() - clicked


class Rounds(harness.ServerTestCase):
    """One program playing three rounds; every deal it shows is kept."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        program = cls.start_program_for_class()
        if not program.wait_for_stage(0, cls.art, 30):
            raise AssertionError('the first deal never showed; errors:\n' + program.errors())
        cls.first_deals, cls.second_deals, cls.reveal_times = [], [], []
        for _ in range(ROUNDS):
            cls.first_deals.append(program.grab())
            cls.reveal_times.append(play_until_reveal(program, cls.art))
            cls.second_deals.append(program.grab())
            program.click()
            if not program.wait_for_stage(0, cls.art, 5):
                raise AssertionError('a click on the reveal did not deal again')
        cls.first_deals.append(program.grab())
        print('reveals after ' + ', '.join(f'{t:.2f}' for t in cls.reveal_times) + ' s', flush=True)

    def test_reveal_on_time_every_round(self):
        """Guards against a reveal that drifts or is lost in later rounds."""
        for n, t in enumerate(self.reveal_times):
            with self.subTest(round=n):
                self.assertTrue(7.3 <= t <= 9.5, f'reveal {t:.2f} s after the click')

    def test_reveal_page(self):
        """Guards against a reveal without its two green lines, with leftovers of the animation, or smoothed."""
        for n, page in enumerate(self.second_deals):
            with self.subTest(round=n):
                for band, left in zip(REVEAL_BANDS, (35, 20)):
                    box = colour_box(page, GREEN, band)
                    self.assertIsNotNone(box, f'no green text in {band}')
                    self.assertTrue(left <= box[0] <= left + harness.GLYPH_BEARING, f'text starts at x {box[0]}')
                    self.assertEqual(colours(page, band), {WHITE, GREEN})
                allowed = [slot_box(s) for s in range(6)] + REVEAL_BANDS + [FOOTER_BAND]
                self.assertIsNone(stray_pixel(page, allowed))
                self.assertEqual(colours(page) - PALETTE, set())

    def test_card_back_bottom_right(self):
        """Guards against the back moving, or another picture in its place."""
        backs = {slot_pictures(d)[5] for d in self.second_deals}
        self.assertEqual(len(backs), 1, 'the back looks different between rounds')
        for d in self.second_deals:
            self.assertEqual(self.art.card_at(d, 5), CARD_BACK)

    def test_second_deal_shares_no_card_with_first(self):
        """Guards against any card of the first deal coming back in the second: the trick would fail."""
        for n in range(ROUNDS):
            with self.subTest(round=n):
                first, second = set(slot_pictures(self.first_deals[n])), set(slot_pictures(self.second_deals[n]))
                self.assertEqual(len(first), 6)
                self.assertEqual(len(second), 6)
                self.assertEqual(first & second, set())

    def test_first_deals_show_the_same_six_cards(self):
        """Guards against a new deal with other or repeated cards."""
        sets = [frozenset(slot_pictures(d)) for d in self.first_deals]
        self.assertEqual(len(set(sets)), 1)
        self.assertEqual(sorted(self.art.deal(self.first_deals[-1])), list(FIRST_SET))

    def test_second_deals_show_the_same_five_faces(self):
        """Guards against a reveal with other or repeated faces."""
        sets = [frozenset(slot_pictures(d)[:5]) for d in self.second_deals]
        self.assertEqual(len(set(sets)), 1)
        self.assertEqual(sorted(self.art.deal(self.second_deals[-1])[:5]), list(SECOND_FACES))

    def test_orders_change_between_rounds(self):
        """Guards against deals that are never shuffled, or shuffled the same way each time."""
        self.assertGreater(len({slot_pictures(d) for d in self.first_deals}), 1, 'first deals')
        self.assertGreater(len({slot_pictures(d) for d in self.second_deals}), 1, 'second deals')


# Input that is not a click of the left button released inside the window.
# Points are client coordinates; (-60, 190) lies left of the window's frame.
INSIDE, OUTSIDE = (230, 190), (-60, 190)


def press_and_release(press_at, release_at):
    def act(program):
        program.point_at(*press_at)
        program.server.xdotool('mousedown', 1)
        program.point_at(*release_at)
        program.server.xdotool('mouseup', 1)
    return act


IGNORED_INPUT = [
    ('right click', lambda p: p.click(*INSIDE, button=3)),
    ('middle click', lambda p: p.click(*INSIDE, button=2)),
    ('right double click', lambda p: p.click(*INSIDE, button=3, repeat=2)),
    ('middle double click', lambda p: p.click(*INSIDE, button=2, repeat=2)),
    ('wheel', lambda p: (p.click(*INSIDE, button=4), p.click(*INSIDE, button=5))),
    ('left press released outside', press_and_release(INSIDE, OUTSIDE)),
    ('left press outside released inside', press_and_release(OUTSIDE, INSIDE)),
]
SETTLE = 0.6  # a click that counts changes the page at once


class IgnoredInput(harness.ServerTestCase):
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
        self.assertTrue(wait_for(lambda: stage_of(program.grab(), self.art) not in (stage, None), 5))

    def test_ignored_on_the_first_deal(self):
        """Guards against other buttons or a dragged-off press starting the animation."""
        self.assert_all_ignored(self.shown_program())

    def test_ignored_on_the_reveal(self):
        """Guards against other buttons or a dragged-off press dealing again."""
        program = self.shown_program()
        play_until_reveal(program, self.art)
        self.assert_all_ignored(program)

    def test_double_click_on_the_reveal_deals_once(self):
        """Guards against the second press of a double click starting the animation."""
        program = self.shown_program()
        play_until_reveal(program, self.art)
        program.click(*INSIDE, repeat=2)
        time.sleep(SETTLE)
        self.assertEqual(stage_of(program.grab(), self.art), 0)
        time.sleep(SETTLE)
        self.assertEqual(stage_of(program.grab(), self.art), 0)


if __name__ == '__main__':
    harness.main()
