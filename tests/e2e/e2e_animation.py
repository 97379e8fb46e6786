# SPDX-License-Identifier: GPL-3.0-or-later
"""The thinking animation as it appears on the screen: one round is filmed
(the window and the cursor, every 50 ms, from the click to past the reveal)
and each test looks at one side of the film."""

import hashlib
import subprocess
import time
from dataclasses import dataclass

from PIL import ImageChops

import e2e
from e2e import ALMOST_X, FOOTER_BAND, RED_BAND, THINKING_X, colour_box, colour_mask, colours, stage_of, stray_pixel
from requirements import FIGURE_BOX, RED, TIMING, WHITE, reveal_window

FRAME_PERIOD = 0.05
TICK = TIMING['tick_ms'] / 1000
# Seconds after the click: past the latest reveal, and a second of it after.
FILM_LENGTH = reveal_window()[1] + 1.0
CLICK_AT = (230, 190)
# The line's white box may reach to the page's right edge, never left of its start.
LINE_BOX = (ALMOST_X, RED_BAND[1], RED_BAND[2], RED_BAND[3])


@dataclass
class Shot:
    at: float     # seconds after the click
    page: str     # key into Film.pages
    cursor: tuple


class Film:
    """What the screen showed, shot after shot, from a click on the first
    deal to well past the reveal; distinct pages are kept once."""

    def __init__(self, program, art, actions=()):
        """Clicks program's first deal and films; actions are (seconds after
        the click, callable(program)) to run on the way."""
        self.art = art
        self.shots = []
        self.pages = {}
        program.point_at(*CLICK_AT)
        time.sleep(0.3)  # for the server to show the window's own cursor
        self.default_cursor = program.session.cursor()
        self.before = program.grab()
        # xdotool sends the click as soon as it has started; it may linger after.
        self.clicked_at = time.monotonic()
        program.session.xdotool('click', '--delay', 0, 1)
        self._record(program, actions)

    def _record(self, program, actions):
        pending = sorted(actions, key=lambda a: a[0])
        n = 0
        while time.monotonic() - self.clicked_at < FILM_LENGTH:
            if pending and time.monotonic() - self.clicked_at >= pending[0][0]:
                pending.pop(0)[1](program)
            self._shoot(program)
            n += 1
            time.sleep(max(0.0, self.clicked_at + n * FRAME_PERIOD - time.monotonic()))

    def _shoot(self, program):
        image = program.grab()
        key = hashlib.sha1(image.tobytes()).hexdigest()
        self.pages.setdefault(key, image)
        self.shots.append(Shot(time.monotonic() - self.clicked_at, key, program.session.cursor()))

    def image(self, shot):
        return self.pages[shot.page]


def film_a_round(test_class, actions=()):
    """Starts a program for the class and films a round of it."""
    program = test_class.shown_program_for_class()
    return program, Film(program, test_class.art, actions)


class Scenes:
    """The film cut where the screen changes: (start, figure, line, stage) per scene."""

    def __init__(self, film):
        self.film = film
        self.list = []
        looks = {}
        for shot in film.shots:
            if shot.page not in looks:
                image = film.pages[shot.page]
                looks[shot.page] = (film.art.figure(image), e2e.red_line(image), stage_of(image, film.art))
            look = looks[shot.page]
            if not self.list or self.list[-1][1:] != look:
                self.list.append((shot.at,) + look)

    def first(self, figure, line):
        for at, f, l, _ in self.list:
            if (f, l) == (figure, line):
                return at
        return None

    def reveal(self):
        for at, _, _, stage in self.list:
            if stage == 2:
                return at
        return None


class OneRound(e2e.SessionTestCase):
    """A round left to run by itself."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program, cls.film = film_a_round(cls)
        cls.scenes = Scenes(cls.film)
        print('seconds after the click: ' + ', '.join(
            f'{what} {at:.3f}' for what, at in (('first picture', cls.scenes.first(1, 'thinking')),
                                                ('second pass', cls.scenes.first(1, 'almost')),
                                                ('reveal', cls.scenes.reveal())) if at is not None), flush=True)

    def thinking_shots(self):
        reveal = self.scenes.reveal()
        return [s for s in self.film.shots if reveal is None or s.at < reveal]

    def test_first_picture_right_after_the_click(self):
        """Guards against a first tick that waits for the timer's interval."""
        first = self.scenes.first(1, 'thinking')
        self.assertIsNotNone(first, f'never shown; scenes {self.scenes.list}')
        self.assertLess(first, 0.35)

    def test_two_passes_of_five_pictures(self):
        """Guards against skipped, repeated or extra pictures, and changes on the quiet ticks."""
        seen = [(f, l) for _, f, l, stage in self.scenes.list if stage == 1 and f != 'white']
        expected = [(n, 'thinking') for n in range(1, 6)] + [(n, 'almost') for n in range(1, 6)]
        self.assertEqual(seen, expected)

    def test_pictures_every_tick(self):
        """Guards against a timer that runs at the wrong pace."""
        first = self.scenes.first(1, 'thinking')
        self.assertIsNotNone(first)
        for tick in (2, 3, 4, 5, 11, 12, 13, 14, 15, 20):
            if tick == 20:
                at = self.scenes.reveal()
            else:
                at = self.scenes.first((tick - 1) % 10 + 1, 'thinking' if tick < 10 else 'almost')
            with self.subTest(tick=tick):
                self.assertIsNotNone(at)
                self.assertAlmostEqual(at - first, (tick - 1) * TICK, delta=0.25)

    def test_red_lines_in_place(self):
        """Guards against a line drawn elsewhere, or changing within its pass."""
        for line, left in (('thinking', THINKING_X), ('almost', ALMOST_X)):
            with self.subTest(line=line):
                pages = {s.page for s in self.thinking_shots()
                         if e2e.red_line(self.film.image(s)) == line}
                self.assertTrue(pages, 'never shown')
                bands = {self.film.pages[p].crop(RED_BAND).tobytes() for p in pages}
                self.assertEqual(len(bands), 1, 'the line changes within its pass')
                box = colour_box(self.film.pages[pages.pop()], RED, RED_BAND)
                self.assertTrue(left <= box[0] <= left + e2e.GLYPH_BEARING, f'starts at x {box[0]}')

    def test_second_line_covers_the_first(self):
        """Guards against "Почти придумал ..." drawn over "Думаю ..." without its white box."""
        inks = {}
        for line in ('thinking', 'almost'):
            page = next((self.film.image(s) for s in self.thinking_shots()
                         if e2e.red_line(self.film.image(s)) == line), None)
            self.assertIsNotNone(page, f'{line} never shown')
            inks[line] = colour_mask(page.crop(RED_BAND), RED)
        # Left over, the first line's ink would all still be red.
        self.assertIsNotNone(ImageChops.subtract(inks['thinking'], inks['almost']).getbbox())

    def test_nothing_else_while_thinking(self):
        """Guards against cards or text left over from the deal, or drawing out of place."""
        for key in {s.page for s in self.thinking_shots()}:
            image = self.film.pages[key]
            if stage_of(image, self.film.art) == 0:
                continue  # the shot just before the click took effect
            with self.subTest(page=key[:8]):
                self.assertIsNone(stray_pixel(image, [FIGURE_BOX, LINE_BOX, FOOTER_BAND]))
                self.assertLessEqual(colours(image, LINE_BOX), {WHITE, RED})

    def test_footer_never_changes(self):
        """Guards against the footer being lost or redrawn elsewhere in any stage."""
        footers = {self.film.pages[s.page].crop(FOOTER_BAND).tobytes() for s in self.film.shots}
        self.assertEqual(footers, {self.film.before.crop(FOOTER_BAND).tobytes()})

    def test_only_colours_of_pictures_and_lines(self):
        """Guards against smoothed or scaled pictures in the animation."""
        for key, image in self.film.pages.items():
            with self.subTest(page=key[:8]):
                self.assertEqual(colours(image) - self.film.art.colours(), set())

    def test_reveal_on_time(self):
        """Guards against a reveal after the wrong number of ticks, or never."""
        reveal = self.scenes.reveal()
        self.assertIsNotNone(reveal, f'no reveal; scenes {self.scenes.list}')
        earliest, latest = reveal_window()
        self.assertTrue(earliest <= reveal <= latest,
                        f'reveal {reveal:.2f} s after the click, not in {earliest:.2f}-{latest:.2f}')

    def test_reveal_stays(self):
        """Guards against a tick after the reveal drawing over the second deal."""
        reveal = self.scenes.reveal()
        self.assertIsNotNone(reveal)
        after = {s.page for s in self.film.shots if s.at >= reveal}
        self.assertEqual(len(after), 1, 'the screen changed after the reveal')

    def test_busy_cursor_while_thinking(self):
        """Guards against the default cursor, or no cursor change, during the animation."""
        first, reveal = self.scenes.first(1, 'thinking'), self.scenes.reveal()
        self.assertIsNotNone(first)
        self.assertIsNotNone(reveal)
        # The busy cursor may be animated: many pictures, but never the arrow.
        during = [s for s in self.film.shots if first + 0.1 <= s.at <= reveal - 0.1]
        self.assertTrue(during)
        default = [s.at for s in during if s.cursor == self.film.default_cursor]
        self.assertEqual(default, [], 'the default cursor shows at these times')

    def test_default_cursor_after_the_reveal(self):
        """Guards against the busy cursor staying after the reveal."""
        reveal = self.scenes.reveal()
        self.assertIsNotNone(reveal)
        after = {s.cursor for s in self.film.shots if s.at >= reveal + 0.1}
        self.assertEqual(after, {self.film.default_cursor})


class ClicksWhileThinking(e2e.SessionTestCase):
    """A round with clicks of every kind in the middle of the animation,
    in the quiet ticks between the two passes."""

    CLICKS_FROM, CLICKS_TO = 2.4, 3.4

    @classmethod
    def setUpClass(cls):
        super().setUpClass()

        xdotools = []

        def clicker(x, button, repeat):
            # Sent without waiting for xdotool, so that filming goes on.
            def click(program):
                xdotools.append(subprocess.Popen(
                    ['xdotool', 'mousemove', *map(str, program.screen_point(x, 150)),
                     'click', '--repeat', str(repeat), '--delay', '40', str(button)],
                    env=program.session.environment()))
            return click

        actions = [(2.4, clicker(200, 1, 1)), (2.7, clicker(260, 1, 2)), (3.0, clicker(200, 3, 1)),
                   (3.2, clicker(260, 2, 1))]
        cls.program, cls.film = film_a_round(cls, actions)
        cls.scenes = Scenes(cls.film)
        for xdotool in xdotools:
            if xdotool.wait(10) != 0:
                raise AssertionError('xdotool failed')

    def test_screen_unchanged_by_clicks(self):
        """Guards against a click restarting the animation or jumping to a deal."""
        window = [s.page for s in self.film.shots if self.CLICKS_FROM - 0.3 <= s.at <= self.CLICKS_TO + 0.3]
        self.assertEqual(len(set(window)), 1, f'scenes {self.scenes.list}')
        # Else the clicks were not made while thinking, and prove nothing.
        self.assertEqual(stage_of(self.film.pages[window[0]], self.film.art), 1, f'scenes {self.scenes.list}')

    def test_second_pass_on_time(self):
        """Guards against a click stopping or restarting the timer."""
        first = self.scenes.first(1, 'thinking')
        second = self.scenes.first(1, 'almost')
        self.assertIsNotNone(second, f'scenes {self.scenes.list}')
        self.assertAlmostEqual(second - first, 10 * TICK, delta=0.3)

    def test_animation_completes(self):
        """Guards against a click cutting the second pass short."""
        seen = [(f, l) for at, f, l, stage in self.scenes.list if stage == 1 and at > self.CLICKS_TO]
        self.assertEqual(seen, [(n, 'almost') for n in range(1, 6)])

    def test_reveal_on_time(self):
        """Guards against clicks delaying or hastening the reveal."""
        reveal = self.scenes.reveal()
        self.assertIsNotNone(reveal, f'scenes {self.scenes.list}')
        earliest, latest = reveal_window()
        self.assertTrue(earliest <= reveal <= latest,
                        f'reveal {reveal:.2f} s after the click, not in {earliest:.2f}-{latest:.2f}')


if __name__ == '__main__':
    e2e.main()
