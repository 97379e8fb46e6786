#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The animation's ticks as the program saw them under Wine: the first
within 3 ms of the click, every one after it on its step (the first
tick's due time + k x 400 ms), the reveal 7600 +- 10 ms after the first.
The fixed-deal twin tells
the time of each click and tick it handled (--ticks), on Windows'
performance counter; three rounds, one after the other, on the
high-resolution waitable timer and on the plain one older Windows falls
back to.

  python3 tests/windows/test_ticks.py --exe orvenna.exe --pictures pictures.json \\
      --fixed-deal orvenna_fixed_deal.exe [--prefix P]
"""
import statistics

import wine
from requirements import TIMING, reveal_wait
from wine import WineTestCase

DEAL_NUMBER = 2026
ROUNDS = 3
# How far off the ticks may come: what a user could never tell, and what a
# timer on the performance counter keeps. A tick comes on its step, at the
# median within 3 ms of it (as the first comes within 3 ms of the click; the
# step is counted from the click as the twin logged it, a fraction of a
# millisecond before the timer started); a machine busy with other work (two cores and a
# whole test run, under Wine) may wake the program a few milliseconds late
# now and then, and the next tick is due on its own step all the same, so
# that no lateness ever adds up: none more than 10 ms late, none early.
FIRST_TICK_WITHIN_MS = 3.0
MEDIAN_LATENESS_MS = 3.0
LATENESS_AT_MOST_MS = 10.0
EARLY_AT_MOST_MS = 1.0
REVEAL_WITHIN_MS = 10.0


def times(log, kinds):
    return [float(line.split()[1]) for line in log.splitlines() if line.split()[:1] and line.split()[0] in kinds]


class Ticks(WineTestCase):
    def test_ticks_on_time(self):
        self.check_ticks([], 'timer-high-resolution')

    def test_ticks_on_time_on_the_plain_timer(self):
        self.check_ticks(['--plain-timer'], 'timer-plain')

    def check_ticks(self, options, kind):
        program = self.shown(wine.ARGS.fixed_deal, [DEAL_NUMBER, '--ticks', *options])
        self.assertIn(kind, program.errors().split(), 'not the timer meant')
        firsts, intervals, lateness, reveals = [], [], [], []
        for round_ in range(ROUNDS):
            program.click()
            self.assertTrue(program.wait_for_stage(2, self.art, reveal_wait()), 'no reveal; output:\n'
                            + program.errors())
            log = program.errors()
            clicks = times(log, ('click',))
            ticks = times(log, ('tick', 'reveal'))
            self.assertEqual(len(clicks), 2 * round_ + 1, log)
            self.assertEqual(len(ticks), TIMING['ticks'] * (round_ + 1), log)
            these = ticks[-TIMING['ticks']:]
            firsts.append(these[0] - clicks[-1])
            intervals += [b - a for a, b in zip(these, these[1:])]
            # Tick k's step: the first tick's due time (the timer's first
            # interval after the click) and k intervals more.
            first_due = clicks[-1] + TIMING['first_tick_ms']
            lateness += [tick - (first_due + k * TIMING['tick_ms']) for k, tick in enumerate(these) if k]
            reveals.append(these[-1] - these[0])
            self.assertEqual(len(times(log, ('reveal',))), round_ + 1, 'the last tick did not reveal:\n' + log)
            # A new deal, for the next round.
            program.click()
            self.assertTrue(program.wait_for_stage(0, self.art, 5), 'no new deal after the reveal')
        print(kind)
        print(f'first tick after the click: {", ".join(f"{t:.2f}" for t in firsts)} ms')
        print(f'intervals: median {statistics.median(intervals):.2f} ms, from {min(intervals):.2f} to '
              f'{max(intervals):.2f} ms ({len(intervals)})')
        print(f'after its step: median {statistics.median(lateness):.2f} ms, from {min(lateness):.2f} to '
              f'{max(lateness):.2f} ms')
        print(f'reveal after the first tick: {", ".join(f"{t:.2f}" for t in reveals)} ms')
        for first in firsts:
            self.assertLessEqual(first, FIRST_TICK_WITHIN_MS, f'the first tick came {first:.2f} ms after the click')
            self.assertGreaterEqual(first, 0.0)
        self.assertLessEqual(abs(statistics.median(lateness)), MEDIAN_LATENESS_MS,
                             f'the ticks came {statistics.median(lateness):.2f} ms off their steps at the median')
        for late in lateness:
            self.assertLessEqual(late, LATENESS_AT_MOST_MS, f'a tick came {late:.2f} ms after its step')
            self.assertGreaterEqual(late, -EARLY_AT_MOST_MS, f'a tick came {-late:.2f} ms before its step')
        for reveal in reveals:
            self.assertLessEqual(abs(reveal - TIMING['reveal_after_first_tick_ms']), REVEAL_WITHIN_MS,
                                 f'the reveal came {reveal:.2f} ms after the first tick')


def options(parser):
    parser.add_argument('--fixed-deal', required=True, help='the built orvenna_fixed_deal.exe')


if __name__ == '__main__':
    wine.main(options)
