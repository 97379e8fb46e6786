#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The thinking animation's time in the browser, filmed inside the page: at
every animation frame the page's canvas is looked at where the figure and
the red line are drawn, and each change is noted with the browser's clock,
from the click on. The first tick comes at once, the others 400 ms apart,
the reveal 7.6 s after the first; a tab frozen for a while (as a browser
freezes a hidden one) still ends the trick once it is back.

  python3 tests/web/test_timers.py --site build-web/site --serve packaging/web/serve.py ...
"""
import time

import browser
from browser import WebTestCase, poll_until
from e2e import Art, stage_of
from requirements import FIGURE_BOX, LINES, TIMING, reveal_wait

LOAD_TIME = 60
TICK_MS = TIMING['tick_ms']
REVEAL_MS = TIMING['reveal_after_first_tick_ms']
# The same allowances as the desktop's film (tests/e2e/e2e_animation.py):
# the first tick within 0.35 s of the click, each later one within 0.25 s
# of its place.
FIRST_LATEST_MS = 350
SLOT_MS = 250
# The part of the page the animation changes: the figure and the red line.
WATCHED = (FIGURE_BOX[0], FIGURE_BOX[1], LINES['almost'].band()[2], LINES['thinking'].band()[3])

FILM = '''
const [left, top, right, bottom] = arguments[0];
const canvas = document.getElementById("page");
const context = canvas.getContext("2d");
const film = window.orvennaFilm = {clickedAt: null, changes: []};
document.addEventListener("pointerdown", event => { film.clickedAt ??= event.timeStamp; }, true);
document.addEventListener("keydown", event => { film.clickedAt ??= event.timeStamp; }, true);
let last = null;
function look(now) {
  const pixels = new Uint32Array(context.getImageData(left, top, right - left, bottom - top).data.buffer);
  let hash = 2166136261;
  for (let i = 0; i < pixels.length; i += 1)
    hash = Math.imul(hash ^ pixels[i], 16777619);
  if (hash !== last) {
    if (last !== null && film.clickedAt !== null)
      film.changes.push(now);
    last = hash;
  }
  requestAnimationFrame(look);
}
requestAnimationFrame(look);
'''


class Timers(WebTestCase):
    def setUp(self):
        super().setUp()
        self.art = Art(browser.ARGS.pictures)
        self.page = self.opened()
        self.page.wait_for('the first deal', LOAD_TIME, lambda p: stage_of(p, self.art) == 0)
        self.page.js(FILM, list(WATCHED))

    def film(self):
        return self.page.js('return window.orvennaFilm;')

    def test_ticks(self):
        """Guards against a late first tick, ticks off their 400 ms steps, or a reveal off its 7.6 s."""
        self.page.click()
        time.sleep((REVEAL_MS + 1000) / 1000)
        self.page.wait_for('the reveal', reveal_wait(), lambda p: stage_of(p, self.art) == 2)
        film = self.film()
        changes = [t - film['clickedAt'] for t in film['changes']]
        self.assertTrue(changes, 'the page never changed after the click')
        first = changes[0]
        self.assertLess(first, FIRST_LATEST_MS, f'the first tick {first:.0f} ms after the click')
        ticks = set()
        for at in changes:
            tick = round((at - first) / TICK_MS)
            self.assertLessEqual(abs(at - first - tick * TICK_MS), SLOT_MS,
                                 f'a change {at - first:.0f} ms after the first tick: {changes}')
            ticks.add(tick)
        # Five figure pictures a pass, the reveal on the twentieth tick.
        self.assertLessEqual({0, 1, 2, 3, 4, 10, 11, 12, 13, 14}, ticks, f'changes at ticks {sorted(ticks)}')
        reveal = changes[-1] - first
        self.assertLessEqual(abs(reveal - REVEAL_MS), SLOT_MS, f'the reveal {reveal:.0f} ms after the first tick')

    def test_frozen_tab(self):
        """Guards against a trick stuck, or a page half drawn, after the browser froze the tab for a while."""
        self.page.click()
        self.page.wait_for('the thinking', 10, lambda p: stage_of(p, self.art) == 1)
        self.page.cdp('Page.setWebLifecycleState', {'state': 'frozen'})
        time.sleep(3)
        self.page.cdp('Page.setWebLifecycleState', {'state': 'active'})
        self.page.wait_for('the reveal after the tab came back', reveal_wait(), lambda p: stage_of(p, self.art) == 2)
        self.assertTrue(poll_until(lambda: not self.page.status(), 1), 'the page shows a line of its own')


if __name__ == '__main__':
    browser.main()
