# SPDX-License-Identifier: GPL-3.0-or-later
"""Thousands of clicks of every button, single and double, inside and outside
the window, as fast as xdotool sends them, in bursts that reach every stage
of the trick. The page must always be a whole picture of some stage, and the
program must come out of it answering and close cleanly."""

import random
import time

import e2e
from e2e import FOOTER_BAND, RED_BAND, stage_of, stray_pixel
from requirements import CLIENT_SIZE, FIGURE_BOX
from xsession import poll_until

RANDOM_START = 20261215
CLICKS = 3000
BIGGEST_BURST = 200
PAUSES = (0.1, 2.0)  # seconds between bursts; the animation takes 7.6


def random_click(rng, origin):
    """A click somewhere on the screen, mostly inside the window, as xdotool arguments."""
    ox, oy = origin
    if rng.random() < 0.7:
        x, y = ox + rng.randrange(CLIENT_SIZE[0]), oy + rng.randrange(CLIENT_SIZE[1])
    else:
        while True:
            x, y = rng.randrange(Storm.SCREEN[0]), rng.randrange(Storm.SCREEN[1])
            if not (ox <= x < ox + CLIENT_SIZE[0] and oy <= y < oy + CLIENT_SIZE[1]):
                break
    button = rng.choice((1, 1, 2, 3))
    repeat = 2 if rng.random() < 0.25 else 1
    return ['mousemove', x, y, 'click', '--repeat', repeat, '--delay', 5 * (repeat - 1), button]


def describe(image, art):
    """What a page that is no stage's shows, for the failure message."""
    return (f'cards {art.deal(image)}, figure {art.figure(image)}, line {e2e.red_line(image)}, '
            f'stray pixel {stray_pixel(image, [FIGURE_BOX, RED_BAND, FOOTER_BAND])}')


class Storm(e2e.SessionTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program = program = cls.shown_program_for_class()
        rng = random.Random(RANDOM_START)
        origin = program.origin()
        cls.looks = []  # the stage on the page between bursts, or what is wrong with it
        cls.sent = 0
        started = time.monotonic()

        def look():
            if program.process.poll() is not None:
                raise AssertionError(f'the program ended in the storm with status {program.process.returncode}, '
                                     f'after {cls.sent} clicks; errors:\n' + program.errors())
            image = program.grab()
            stage = stage_of(image, cls.art)
            cls.looks.append(stage if stage is not None else describe(image, cls.art))
            return stage

        reveals = 0
        while cls.sent < CLICKS:
            # Bursts mostly start in the animation, which takes the longest.
            # Every other reveal gets one click to deal again first, so that
            # both deals get bursts of their own.
            if look() == 2:
                reveals += 1
                if reveals % 2:
                    program.click()
                    cls.sent += 1
                    time.sleep(0.2)
                    look()
            burst = min(rng.randint(1, BIGGEST_BURST), CLICKS - cls.sent)
            args = []
            for _ in range(burst):
                args += random_click(rng, origin)
            program.session.xdotool(*args)
            cls.sent += burst
            look()
            time.sleep(rng.uniform(*PAUSES))
        storm_time = time.monotonic() - started
        counts = {stage: cls.looks.count(stage) for stage in (0, 1, 2)}
        print(f'{cls.sent} clicks in {storm_time:.1f} s; looks at stages 0, 1, 2: {counts}', flush=True)

        # Whatever the storm left running ends with a reveal within seconds.
        def on_a_deal():
            return stage_of(program.grab(), cls.art) in (0, 2)
        cls.settled = poll_until(on_a_deal, 12)

    def test_every_stage_was_stormed(self):
        """Guards against a storm that never reached some stage, and so proves little."""
        self.assertLessEqual({0, 1, 2}, set(self.looks))

    def test_page_always_whole(self):
        """Guards against half-drawn, mixed or corrupted pages under a flood of input."""
        broken = [look for look in self.looks if look not in (0, 1, 2)]
        self.assertEqual(broken, [], f'{len(broken)} of {len(self.looks)} looks show no stage')

    def test_settles_on_a_deal(self):
        """Guards against a storm leaving the animation stuck or the page broken."""
        self.assertIsNotNone(self.settled, 'no whole deal within 12 s of the storm')

    def test_answers_and_closes(self):
        """Guards against a program that hangs, dies or loses its window in the storm."""
        program = self.program
        self.assertIsNone(program.process.poll(), 'the program ended; errors:\n' + program.errors())
        self.assertTrue(program.mapped(), 'the window is gone')
        stage = stage_of(program.grab(), self.art)
        program.click()
        moved_on = poll_until(lambda: stage_of(program.grab(), self.art) == {0: 1, 2: 0}.get(stage), 5)
        self.assertTrue(moved_on, f'a click on stage {stage} after the storm did nothing')
        program.close_by_window_manager()
        self.assertEqual(program.closes(), '')


if __name__ == '__main__':
    e2e.main()
