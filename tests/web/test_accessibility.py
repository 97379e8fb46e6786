#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader finds on the page and hears, read from Chromium's
accessibility tree: the six cards of the first deal by name and the lines
the page shows, with no "Enable Screen Reader" button to find first; the
reveal's cards and lines in their place, none of the first deal's; and
the region a reader speaks politely as it changes, which holds each page's
notice as it comes: the first deal, the thinking, the almost, the reveal.

  python3 tests/web/test_accessibility.py --site build-web/site --serve packaging/web/serve.py ...
"""
import browser
from accessibility import notice_words, says_in_order
from browser import WebTestCase, poll_until
from e2e import Art, stage_of
from requirements import CARD_NAMES, FIRST_SET, LINES, reveal_wait

LOAD_TIME = 60
# The notices of one game, in the order its pages come.
GAME = ('first_deal', 'thinking', 'almost', 'reveal')


def tree(page):
    return page.cdp('Accessibility.getFullAXTree')['nodes']


def properties(node):
    return {p['name']: p['value'].get('value') for p in node.get('properties', [])}


def live_regions(page):
    """Every live region a screen reader follows on the page: its
    politeness, and the text it holds, a string a line (in the tree's
    order), with the ids of the nodes that hold it."""
    nodes = tree(page)
    by_id = {n['nodeId']: n for n in nodes}
    regions = []

    def texts(node):
        # A plain element between the region and its text is in the tree,
        # ignored, with its children.
        if node.get('role', {}).get('value') == 'StaticText':
            return [] if node.get('ignored') else [(node['name']['value'], node['nodeId'])]
        return [found for child in node.get('childIds', []) if child in by_id for found in texts(by_id[child])]

    for node in nodes:
        live = properties(node).get('live')
        parent = by_id.get(node.get('parentId'), {})
        # A region's root: live, inside nothing that is live.
        if node.get('ignored') or live in (None, 'off') or properties(parent).get('live') not in (None, 'off'):
            continue
        held = texts(node)
        regions.append((live, [text for text, _ in held], [node_id for _, node_id in held]))
    return regions


def heard(page):
    """The lines the one polite live region holds now, with their nodes."""
    regions = [(lines, ids) for live, lines, ids in live_regions(page) if live == 'polite' and lines]
    return regions[0] if len(regions) == 1 else ([], [])


def in_live_region(node, by_id):
    while node is not None:
        if properties(node).get('live') not in (None, 'off'):
            return True
        node = by_id.get(node.get('parentId'))
    return False


class Accessibility(WebTestCase):
    def names(self, page):
        """The names a screen reader finds walking the page, the live
        region's words left out."""
        nodes = tree(page)
        by_id = {n['nodeId']: n for n in nodes}
        return {n['name']['value'] for n in nodes
                if not n.get('ignored') and n.get('name', {}).get('value') and not in_live_region(n, by_id)}

    def setUp(self):
        super().setUp()
        self.art = Art(browser.ARGS.pictures)
        self.page = self.opened()
        self.first = self.page.wait_for('the first deal', LOAD_TIME, lambda p: stage_of(p, self.art) == 0)
        self.page.cdp('Accessibility.enable')

    def test_first_deal_by_name(self):
        """Guards against cards or lines a screen reader cannot find on the page."""
        wanted = {CARD_NAMES[i] for i in FIRST_SET} | {LINES[n].text for n in ('ask1', 'ask2', 'footer')}
        found = poll_until(lambda: wanted <= self.names(self.page), 10)
        self.assertTrue(found, f'missing from the tree: {sorted(wanted - self.names(self.page))}')
        self.assertNotIn('Enable Screen Reader', self.names(self.page))

    def test_each_page_heard(self):
        """Guards against a page that comes unheard in the browser, or heard with words other than its own."""
        said = []  # what the region held, each time it changed

        def listen():
            lines, _ = heard(self.page)
            if lines and (not said or lines != said[-1]):
                said.append(lines)

        poll_until(lambda: listen() or said, LOAD_TIME)
        self.page.click()
        reveal = poll_until(lambda: listen() or (lambda p: p if stage_of(p, self.art) == 2 else None)(
            self.page.page()), 2 * reveal_wait(), interval=0.02)
        self.assertIsNotNone(reveal, 'never saw the reveal')
        # The reveal's notice may come a moment after its pixels.
        poll_until(lambda: listen() or len(said) >= len(GAME), 10)
        shown = {'first_deal': self.first, 'reveal': reveal}
        self.assertEqual(len(said), len(GAME), f'heard {said}')
        for page, lines in zip(GAME, said):
            with self.subTest(page=page):
                self.assertEqual(says_in_order('\n'.join(lines), notice_words(page, shown.get(page), self.art)), '')

    def test_reveal_by_name(self):
        """Guards against a page whose elements stay on the first deal: a reader walking the reveal would find the
        cards the user thought of among, and the reveal's cards missing."""
        first_cards = {CARD_NAMES[i] for i in self.art.deal(self.first)}
        self.page.click()
        reveal = self.page.wait_for('the reveal', 2 * reveal_wait(), lambda p: stage_of(p, self.art) == 2)
        wanted = {CARD_NAMES[i] for i in self.art.deal(reveal)} | {LINES[n].text for n in ('reveal1', 'reveal2')}
        gone = first_cards | {LINES[n].text for n in ('ask1', 'ask2')}
        settled = poll_until(lambda: wanted <= self.names(self.page) and not gone & self.names(self.page), 10)
        names = self.names(self.page)
        self.assertTrue(settled, f'missing: {sorted(wanted - names)}; still there: {sorted(gone & names)}')

    def test_roles_order_and_press(self):
        """Guards against cards a reader hears as text or not at all, things read out of their order on the
        page, or no button to press: the press action a reader takes must play the trick as a click does."""
        wanted = [CARD_NAMES[i] for i in self.art.deal(self.first)]
        found = poll_until(lambda: (lambda n: n if set(wanted) <= {name for _, name in n} else None)(
            self.walk(self.page)), 10)
        self.assertTrue(found, f'the cards are not in the tree: {self.walk(self.page)}')
        roles = {name: role for role, name in found}
        for name in wanted:
            self.assertEqual(roles[name], 'image', f'{name} is no picture to a reader')
        # Read from the top down, left to right along a row: the first row
        # of cards, the two lines, the second row, the footer.
        order = [name for _, name in found if name in wanted or name in {LINES[n].text for n in ('ask1', 'ask2', 'footer')}]
        expected = wanted[:3] + [LINES['ask1'].text, LINES['ask2'].text] + wanted[3:] + [LINES['footer'].text]
        self.assertEqual(order, expected)
        buttons = [name for role, name in found if role == 'button']
        self.assertEqual(len(buttons), 1, f'buttons: {buttons}')
        self.assertEqual(self.page.js('return document.activeElement && document.activeElement.id;'), 'press',
                         'the page is not focused on its button from the start')
        # A reader's press: the button's own click, with no pointer.
        self.page.js('document.getElementById("press").click();')
        self.page.wait_for('the thinking after the press', 10, lambda p: stage_of(p, self.art) == 1)

    def walk(self, page):
        """(role, name) of each named thing a reader finds walking the page, in the tree's order, the live
        region left out."""
        nodes = tree(page)
        by_id = {n['nodeId']: n for n in nodes}
        found = []

        def visit(node):
            name = node.get('name', {}).get('value')
            role = node.get('role', {}).get('value')
            if not node.get('ignored') and name and role != 'StaticText' and not in_live_region(node, by_id):
                found.append((role, name))
            for child in node.get('childIds', []):
                if child in by_id:
                    visit(by_id[child])

        roots = [n for n in nodes if not n.get('parentId')]
        for root in roots:
            visit(root)
        return found

    def test_same_words_heard_again(self):
        """Guards against a notice that says what the region already holds going unspoken: a region whose text
        stays the same says nothing."""
        first = poll_until(lambda: heard(self.page)[0] and heard(self.page), LOAD_TIME)
        self.assertTrue(first, 'the first deal was never heard')
        lines, ids = first
        self.page.js('orvennaAnnounce(arguments[0]);', '\n'.join(lines))
        again = poll_until(lambda: (lambda h: h if h[1] != ids else None)(heard(self.page)), 10)
        self.assertTrue(again, 'the same words again made no new text in the region')
        self.assertEqual(again[0], lines)


if __name__ == '__main__':
    browser.main()
