#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader finds on the page, read from Chromium's
accessibility tree: the six cards of the first deal by name and the lines
the page shows, with no "Enable Screen Reader" button to find first.

  python3 tests/web/test_accessibility.py --site build-web/site --serve packaging/web/serve.py ...
"""
import browser
from browser import WebTestCase, poll_until
from e2e import Art, stage_of
from requirements import CARD_NAMES, FIRST_SET, LINES

LOAD_TIME = 60


class Accessibility(WebTestCase):
    def names(self, page):
        tree = page.cdp('Accessibility.getFullAXTree')['nodes']
        return {n['name']['value'] for n in tree if not n.get('ignored') and n.get('name', {}).get('value')}

    def test_first_deal_by_name(self):
        """Guards against cards or lines a screen reader cannot find on the page."""
        art = Art(browser.ARGS.pictures)
        page = self.opened()
        page.wait_for('the first deal', LOAD_TIME, lambda p: stage_of(p, art) == 0)
        page.cdp('Accessibility.enable')
        wanted = {CARD_NAMES[i] for i in FIRST_SET} | {LINES[n].text for n in ('ask1', 'ask2', 'footer')}
        found = poll_until(lambda: wanted <= self.names(page), 10)
        self.assertTrue(found, f'missing from the tree: {sorted(wanted - self.names(page))}')
        self.assertNotIn('Enable Screen Reader', self.names(page))


if __name__ == '__main__':
    browser.main()
