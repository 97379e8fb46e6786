# SPDX-License-Identifier: GPL-3.0-or-later
"""Several rounds of the trick, with the deals compared across them."""

import e2e
from e2e import FOOTER_BAND, REVEAL_BANDS, colour_box, colours, play_until_reveal, stray_pixel
from requirements import CARD_BACK, FIRST_SET, GREEN, LINES, SECOND_FACES, WHITE, reveal_window, slot_box

ROUNDS = 3


def slot_pictures(image):
    """The six slots' pixels, as a person compares cards: by how they look."""
    return tuple(image.crop(slot_box(s)).tobytes() for s in range(6))


class Rounds(e2e.SessionTestCase):
    """One program playing three rounds; every deal it shows is kept."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        program = cls.shown_program_for_class()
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
        earliest, latest = reveal_window()
        for n, t in enumerate(self.reveal_times):
            with self.subTest(round=n):
                self.assertTrue(earliest <= t <= latest,
                                f'reveal {t:.2f} s after the click, not in {earliest:.2f}-{latest:.2f}')

    def test_reveal_page(self):
        """Guards against a reveal without its two green lines, with leftovers of the animation, or smoothed."""
        for n, page in enumerate(self.second_deals):
            with self.subTest(round=n):
                for band, left in zip(REVEAL_BANDS, (LINES['reveal1'].at[0], LINES['reveal2'].at[0])):
                    box = colour_box(page, GREEN, band)
                    self.assertIsNotNone(box, f'no green text in {band}')
                    self.assertTrue(left <= box[0] <= left + e2e.GLYPH_BEARING, f'text starts at x {box[0]}')
                    self.assertEqual(colours(page, band), {WHITE, GREEN})
                allowed = [slot_box(s) for s in range(6)] + REVEAL_BANDS + [FOOTER_BAND]
                self.assertIsNone(stray_pixel(page, allowed))
                self.assertEqual(colours(page) - self.art.colours(), set())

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


if __name__ == '__main__':
    e2e.main()
