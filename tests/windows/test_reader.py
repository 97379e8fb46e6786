#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a Windows screen reader gets through Microsoft Active Accessibility,
read under Wine by a client of ours (orvenna_reader, out of the program's
process, as a reader is): the window's client object named by the caption,
as its children each card, line and the figure of the page, in reading
order, with their names in words (Cyrillic intact), their roles and places,
accHitTest finding each at its centre; the default action does what a click
does, and each new page is heard once, its notice (the lines, then the
cards) in the name of the event's object.

  python3 tests/windows/test_reader.py --exe orvenna.exe --pictures pictures.json \\
      --reader orvenna_reader.exe [--prefix P]
"""
import wine
from requirements import (ACCESSIBILITY, CAPTION, CARD_NAMES, CARD_SIZE, LINES, SLOTS, TIMING, reveal_window)
from wine import WineTestCase

# Windows' own numbers (oleacc.h): MSAA's roles and events.
ROLE_SYSTEM_CLIENT = 0x0A
ROLE_SYSTEM_GRAPHIC = 0x28
ROLE_SYSTEM_STATICTEXT = 0x29
EVENT_OBJECT_NAMECHANGE = 0x800C
EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019
# Under Wine an event reaches an out-of-context hook in a few ms; a reader
# that hears of a page a second later would be telling an old page.
HEARD_WITHIN_MS = 1000.0


def parse(out):
    found = {}
    for line in out.splitlines():
        kind, _, rest = line.partition(' ')
        found.setdefault(kind, []).append(rest)
    return found


def child(rest):
    """(index, role, (left, top, width, height), name) of a child line."""
    fields = rest.split(' ', 6)
    return int(fields[0]), int(fields[1]), tuple(map(int, fields[2:6])), fields[6] if len(fields) > 6 else ''


class Reader(WineTestCase):
    def expected_page(self, page, cards, origin):
        """[(role, name, place or None)] of a page of the requirements."""
        out = []
        for name in ACCESSIBILITY['pages'][page]:
            if name.startswith('slot'):
                slot = int(name[4:])
                x, y = SLOTS[slot]
                out.append((ROLE_SYSTEM_GRAPHIC, CARD_NAMES[cards[slot]],
                            (origin[0] + x, origin[1] + y) + CARD_SIZE))
            elif name == 'figure':
                out.append((ROLE_SYSTEM_GRAPHIC, ACCESSIBILITY['figure_name'], None))
            else:
                out.append((ROLE_SYSTEM_STATICTEXT, LINES[name].text, None))
        return out

    def check_children(self, lines, expected, what):
        children = [child(rest) for rest in lines]
        self.assertEqual([(role, name) for _, role, _, name in children],
                         [(role, name) for role, name, _ in expected], f'{what}: the children')
        for (_, _, place, name), (_, _, want) in zip(children, expected):
            if want:
                self.assertEqual(place, want, f'{what}: the place of {name}')
        return children

    def test_tree_action_and_pages(self):
        program = self.shown()
        first = self.art.deal(program.grab())
        origin = program.origin()
        seconds = reveal_window()[1] + 2
        status, out = self.prefix.run(self.session, wine.ARGS.reader, CAPTION, seconds, timeout=120)
        print(out)
        self.assertEqual(status, 0, out)
        found = parse(out)

        self.assertEqual(found['root'], [f'{ROLE_SYSTEM_CLIENT} {CAPTION}'])
        children = self.check_children(found['child'], self.expected_page('first_deal', first, origin),
                                       'the first deal')
        # Lines lie across the page where the requirements put them.
        for _, role, (left, top, width, height), name in children:
            if role == ROLE_SYSTEM_STATICTEXT:
                line = next(l for l in LINES.values() if l.text == name)
                self.assertTrue(abs(top - (origin[1] + line.at[1])) <= line.pixels // 2 and width > 0
                                and height > 0, f'{name} lies at {left},{top} {width}x{height}')
        hits = dict(tuple(map(int, rest.split())) for rest in found['hit'])
        self.assertEqual(hits, {i: i for i in range(1, len(children) + 1)}, 'accHitTest at each child\'s centre')
        self.assertEqual(found['action'], [ACCESSIBILITY['action']])
        status_word, took = found['pressed'][0].split()
        self.assertEqual(status_word, '0x00000000', 'accDoDefaultAction failed')

        # What was heard: the notices of the pages the press started, once each.
        heard = [rest.split(' ', 3) for rest in found.get('heard', [])]
        names = [(int(event, 16), name) for _, event, _, name in heard]
        revealed = self.art.deal(program.grab())
        after = self.check_children(found['after'], self.expected_page('reveal', revealed, origin), 'the reveal')
        cards_said = ', '.join(CARD_NAMES[c] for c in revealed)
        notices = {page: ' | '.join(cards_said if n == 'cards' else LINES[n].text for n in names_)
                   for page, names_ in ACCESSIBILITY['notices'].items()}
        wanted = [notices['thinking'], notices['almost'], notices['reveal']]
        for event in (EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_LIVEREGIONCHANGED):
            self.assertEqual([name for e, name in names if e == event], wanted,
                             f'the pages heard through event 0x{event:04x}')
        # On time: each heard as its page came (the reveal 7.6 s in).
        reveal_heard = [float(at) for at, event, _, name in heard if name == notices['reveal']]
        due = TIMING['reveal_after_first_tick_ms']
        for at in reveal_heard:
            self.assertLess(abs(at - due), HEARD_WITHIN_MS, f'the reveal heard {at:.0f} ms after the press')
        self.assertEqual(len(after), len(ACCESSIBILITY['pages']['reveal']))


def options(parser):
    parser.add_argument('--reader', required=True, help='the built orvenna_reader.exe')


if __name__ == '__main__':
    wine.main(options)
