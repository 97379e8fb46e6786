#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How well Wine keeps time on this machine, now: the allowance that
test_play.py gives the reveal rests on it. orvenna_winprobe sets a repeating
Windows timer (SetTimer, what Qt's timers of 400 ms run on under Windows)
and reports when each of 19 timeouts came, three times over. Each must come
no earlier than its due time (less a millisecond of rounding) and at most
WINE_TIMER_LATE after it; the worst is printed.

  python3 tests/windows/test_timers.py --exe orvenna.exe --pictures pictures.json \\
      --probe orvenna_winprobe.exe [--prefix P]
"""
import wine
from requirements import TIMING
from test_play import WINE_TIMER_LATE
from wine import WineTestCase

RUNS = 3


class Timers(WineTestCase):
    def test_a_repeating_timer(self):
        tick = TIMING['tick_ms']
        count = TIMING['ticks'] - 1  # the ticks after the first
        worst_late = worst_early = 0.0
        for _ in range(RUNS):
            status, _, out = self.probe('timer', tick, count, timeout=60)
            self.assertEqual(status, 0, out)
            ticks = [float(line.split()[2]) for line in out.splitlines() if line.startswith('tick ')]
            self.assertEqual(len(ticks), count, out)
            for n, at in enumerate(ticks, 1):
                off = at - n * tick
                worst_late, worst_early = max(worst_late, off), min(worst_early, off)
        print(f'Wine timer of {tick} ms, {RUNS} x {count} ticks: worst {worst_late:.1f} ms late, '
              f'{-worst_early:.1f} ms early')
        self.assertGreaterEqual(worst_early, -1.0, 'a timeout came early')
        self.assertLessEqual(worst_late, WINE_TIMER_LATE * 1000, 'Wine\'s timer is later than allowed')


if __name__ == '__main__':
    wine.main()
