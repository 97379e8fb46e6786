#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The thinking animation's time in the browser, filmed inside the page: at
every animation frame the page's canvas is looked at where the figure and
the red line are drawn, and each change is noted with the browser's clock,
from the click on. The first tick comes at once, the others 400 ms apart,
the reveal 7.6 s after the first; a tab frozen for a while (as a browser
freezes a hidden one) or hidden, its timers slowed, still ends the trick
once it is back. And to the millisecond, as the page puts each part of the
page on its canvas: the first tick within 3 ms of the click, each after it
on its 400 ms step, the reveal 7600 ± 10 ms after the first.

  python3 tests/web/test_timers.py --site build-web/site --serve packaging/web/serve.py ...
"""
import time

import browser
from browser import WebTestCase, poll_until
from e2e import Art, stage_of
from requirements import CLIENT_SIZE, FIGURE_BOX, LINES, TIMING, reveal_wait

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


# Each click, each call of the program's tick (the timer's moment, or the
# tab coming back) and each part of the page put on the canvas, with the
# browser's clock.
PUTS = '''
const context = document.getElementById("page").getContext("2d");
const put = context.putImageData.bind(context);
const log = window.orvennaPuts = {clicks: [], ticks: [], puts: []};
document.addEventListener("click", () => log.clicks.push(performance.now()), true);
context.putImageData = (...args) => { log.puts.push([performance.now(), args.slice(3)]); put(...args); };
// emscripten's first call of an export may put the export itself in its
// place: the wrapper stays, over whatever is put there.
let tick = program._orvenna_tick;
Object.defineProperty(program, "_orvenna_tick", {
  get: () => () => { log.ticks.push(performance.now()); return tick(); },
  set: value => { tick = value; },
});
'''
# How close to its time a tick must come, inside the page: the first after
# the click, each later one on its step from the first, the reveal.
FIRST_TICK_MS = 3
STEP_MS = 10
REVEAL_SLACK_MS = 10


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

    def test_ticks_to_the_millisecond(self):
        """Guards against a first tick that waits for a frame, ticks that drift, or a reveal off its 7.6 s by
        more than a few milliseconds."""
        self.page.js(PUTS)
        self.page.click()
        self.page.wait_for('the reveal', reveal_wait(), lambda p: stage_of(p, self.art) == 2)
        log = self.page.js('return window.orvennaPuts;')
        clicked = log['clicks'][0]
        puts = [t - clicked for t, _ in log['puts']]
        ticks = [t - clicked for t in log['ticks']]
        # The click's page (cleared, the footer), then the ticks' parts,
        # then the reveal's whole page; each drawn by the last tick before
        # it.
        self.assertGreaterEqual(len(puts), 3, puts)
        drawn_by = [max((t for t in ticks if t <= at), default=None) for at in puts[1:]]
        self.assertNotIn(None, drawn_by, f'a part put on the canvas with no tick: {puts}, ticks {ticks}')
        first, reveal = drawn_by[0], drawn_by[-1]
        self.assertLessEqual(first, FIRST_TICK_MS, f'the first tick {first:.1f} ms after the click')
        for at in drawn_by:
            off = (at - first) - round((at - first) / TICK_MS) * TICK_MS
            self.assertLessEqual(abs(off), STEP_MS, f'a tick {at - first:.1f} ms after the first: {ticks}')
        self.assertLessEqual(abs(reveal - first - REVEAL_MS), REVEAL_SLACK_MS,
                             f'the reveal {reveal - first:.1f} ms after the first tick')
        self.assertEqual(log['puts'][-1][1][2:], [CLIENT_SIZE[0], CLIENT_SIZE[1]], 'the reveal is not a whole page')

    def test_hidden_tab(self):
        """Guards against a trick that ends late, or not at all, after its tab was hidden and its timers
        slowed: the ticks due meanwhile run as it comes back, and the reveal with them."""
        self.page.click()
        self.page.wait_for('the thinking', 10, lambda p: stage_of(p, self.art) == 1)
        # Hidden as a tab behind another one is, its timers held back
        # beyond the reveal.
        self.page.js('''
          window.orvennaHeld = [];
          const setTimer = window.setTimeout;
          window.setTimeout = (f, ms) => setTimer(f, Math.max(ms, 20000));
          Object.defineProperty(document, "hidden", {configurable: true, get: () => true});
          Object.defineProperty(document, "visibilityState", {configurable: true, get: () => "hidden"});
          document.dispatchEvent(new Event("visibilitychange"));
        ''')
        time.sleep((REVEAL_MS + 1000) / 1000)
        self.assertEqual(stage_of(self.page.page(), self.art), 1, 'the reveal came with the timers held back')
        back = time.monotonic()
        self.page.js('''
          delete document.hidden; delete document.visibilityState;
          document.dispatchEvent(new Event("visibilitychange"));
        ''')
        self.page.wait_for('the reveal as the tab came back', 5, lambda p: stage_of(p, self.art) == 2)
        self.assertLess(time.monotonic() - back, 2, 'the reveal came long after the tab came back')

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
