#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The trick plays under Wine as it does on Linux: the first deal, a click,
the figure thinking through its pictures, the reveal when it is due, and a
new deal on the next click; Space and Enter do what a click does.

  python3 tests/windows/test_play.py --exe orvenna.exe --pictures pictures.json [--prefix P]
"""
import time

import wine
from e2e import RED, colour_box, stage_of
from requirements import FIRST_SET, TIMING, reveal_wait, reveal_window
from wine import WineTestCase

# Wine's own SetTimer of 400 ms came at most 2 ms late on an idle 2-core
# machine and at most 21 ms late with a build beside it (orvenna_winprobe
# timer 400 19), never early, and no later at the nineteenth timeout than at
# the first. The program's waitable timer keeps closer time than that
# (test_ticks.py); the reveal seen on the screen may still come that much
# later than on Linux, and the allowance is over twice the worst seen. A reveal out of time measures Wine's timer again
# (wine_timers) and says what it found, so that a late Wine is told from a
# late Orvenna.
WINE_TIMER_LATE = 0.05
FIGURE_PICTURES = set(range(1, 6))  # picture 0 is never drawn
TIMER_RUNS = 3


def wine_timers(test):
    """Wine's own repeating timer, measured now with orvenna_winprobe, in words:
    the ticks of the animation after the first, TIMER_RUNS times over."""
    tick = TIMING['tick_ms']
    count = TIMING['ticks'] - 1
    worst_late = worst_early = 0.0
    for _ in range(TIMER_RUNS):
        status, _, out = test.probe('timer', tick, count, timeout=60)
        ticks = [float(line.split()[2]) for line in out.splitlines() if line.startswith('tick ')]
        if status != 0 or len(ticks) != count:
            return f'the timer probe failed (status {status}):\n{out}'
        for n, at in enumerate(ticks, 1):
            off = at - n * tick
            worst_late, worst_early = max(worst_late, off), min(worst_early, off)
    return (f"Wine's own timer of {tick} ms, measured now, {TIMER_RUNS} x {count} ticks: worst "
            f"{worst_late:.1f} ms late, {max(0.0, -worst_early):.1f} ms early (within {WINE_TIMER_LATE * 1000:.0f} "
            "ms late and a millisecond's rounding early, Wine keeps time; out of that, the machine is late, not "
            "the program)")


class Play(WineTestCase):
    def test_a_round_and_the_next_deal(self):
        program = self.shown()
        first = self.art.deal(program.grab())
        self.assertEqual(sorted(first), FIRST_SET)

        clicked = program.click()
        seen, reveal_at, thinking_line = set(), None, False
        while time.monotonic() < clicked + reveal_wait():
            page = program.grab()
            at = time.monotonic() - clicked
            stage = stage_of(page, self.art)
            if stage == 1:
                figure = self.art.figure(page)
                if isinstance(figure, int):
                    seen.add(figure)
                thinking_line = thinking_line or colour_box(page, RED) is not None
            elif stage == 2:
                reveal_at = at
                break
            time.sleep(0.01)
        self.assertEqual(seen, FIGURE_PICTURES, 'the figure did not think through its five pictures')
        self.assertTrue(thinking_line, 'no red line while the figure thought')
        self.assertIsNotNone(reveal_at, 'no reveal; output:\n' + program.errors())
        early, late = reveal_window()
        late += WINE_TIMER_LATE
        print(f'reveal {reveal_at:.3f} s after the click (due {TIMING["reveal_after_first_tick_ms"] / 1000} s,'
              f' allowed {early:.3f} to {late:.3f})')
        if not early <= reveal_at <= late:
            self.fail(f'the reveal came {reveal_at:.3f} s after the click, outside {early:.3f} to {late:.3f}; '
                      + wine_timers(self))
        revealed = self.art.deal(program.grab())
        self.assertFalse(set(revealed) & set(first), 'a card of the first deal is still there')

        program.click()
        self.assertTrue(program.wait_for_stage(0, self.art, 5), 'no new deal after the reveal')

    def test_hourglass_and_clicks_while_thinking(self):
        program = self.shown()
        program.point_at(230, 190)
        time.sleep(0.3)  # for the X server to show the window's own cursor
        default = self.session.cursor()
        program.click()
        self.assertTrue(program.wait_for_thinking(self.art, 5), 'the figure never thought')
        time.sleep(0.2)
        self.assertNotEqual(self.session.cursor(), default, 'no hourglass while the figure thinks')
        # Clicks, a double click and the keys while it thinks change nothing.
        program.click(100, 400)
        program.click(300, 300, repeat=2)
        self.session.xdotool('key', 'space')
        page = program.grab()
        self.assertEqual(stage_of(page, self.art), 1, 'a click while thinking left the thinking page')
        self.assertNotEqual(self.session.cursor(), default, 'the hourglass went while the figure thinks')
        self.assertTrue(program.wait_for_stage(2, self.art, reveal_wait()), 'no reveal after clicks while thinking')
        time.sleep(0.3)
        self.assertEqual(self.session.cursor(), default, 'the hourglass stayed after the reveal')

    def test_space_and_enter(self):
        program = self.shown()
        self.session.xdotool('windowactivate', '--sync', program.window.id)
        self.session.xdotool('key', 'space')
        self.assertTrue(program.wait_for_stage(1, self.art, 5), 'Space did not start the trick')
        self.assertTrue(program.wait_for_stage(2, self.art, reveal_wait()), 'no reveal after Space')
        self.session.xdotool('key', 'Return')
        self.assertTrue(program.wait_for_stage(0, self.art, 5), 'Enter did not deal again')
        self.session.xdotool('key', 'Return')
        self.assertTrue(program.wait_for_stage(1, self.art, 5), 'Enter did not start the trick')


if __name__ == '__main__':
    wine.main()
