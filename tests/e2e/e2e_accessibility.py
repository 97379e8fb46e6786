# SPDX-License-Identifier: GPL-3.0-or-later
"""The program through the real AT-SPI stack, as a screen reader finds it.
Accessibility is turned on over D-Bus the way a screen reader turns it on
(no environment variable forces it); three rounds are played, with the
window's press action, with Space (held down the second time), and with
Return and the keypad's Enter; on every page the window's objects are read
with pyatspi beside a picture of the screen, and every event on the way is
kept."""

import time

import e2e
from accessibility import Reader, is_notice as told, notice_words, says_in_order
from e2e import colour_box, red_line, stage_of
from requirements import (ACCESSIBILITY, CAPTION, CARD_NAMES, CARD_SIZE, FIGURE_AT, FIGURE_SIZE, LINES, SLOTS,
                          reveal_wait)

ROLES = {what: role['atspi'] for what, role in ACCESSIBILITY['roles'].items()}
PAGES = ACCESSIBILITY['pages']
SPACE, RETURN, KEYPAD_ENTER = ACCESSIBILITY['keys']
CHANGE_TIME = 5  # seconds for a page, or what is heard of it, to come
HOLD = 1.0  # seconds a key is held down: the server repeats it meanwhile
SETTLE = 0.6  # a key that counts changes the page at once


def is_notice(heard):
    return told(heard, ROLES['notice'])


def notices_in(heard):
    return [h for h in heard if is_notice(h)]


def own_rows(line, lines):
    """line's band without the rows the bands of the other lines reach: the
    first deal's two lines lie closer than their bands are tall."""
    left, top, right, bottom = line.band()
    for other in lines:
        o = other.band()
        if other is not line and o[1] <= top < o[3]:
            top = o[3]
        if other is not line and o[1] < bottom <= o[3]:
            bottom = o[1]
    return (left, top, right, bottom)


class Page:
    """A page as the screen showed it and as the window's objects told it,
    read one right after the other."""

    def __init__(self, name, program, reader, frame):
        self.name = name
        self.image = program.grab()
        self.origin = program.origin()
        self.children = [(child.getRoleName(), child.name, reader.extents(child))
                         for child in reader.children(frame)]


class ScreenReaderView(e2e.SessionTestCase):
    ACCESSIBILITY = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        reader = cls.reader = Reader(cls.session)
        program = cls.program = cls.shown_program_for_class()
        cls.app = reader.application('orvenna')
        if cls.app is None:
            raise AssertionError('the program never offered itself to assistive technology')
        cls.frame = cls.app.getChildAtIndex(0)

        def press():
            if not reader.do_action(cls.frame, ACCESSIBILITY['action']):
                raise AssertionError('the window has no press action')

        def key(name):
            return lambda: program.session.xdotool('key', name)

        def hold(name):
            def act():
                program.session.xdotool('keydown', name)
                time.sleep(HOLD)
                program.session.xdotool('keyup', name)
            return act

        # Each round: the events heard, the pages seen, what went wrong.
        cls.rounds = {}
        for how, start, again in (('press action', press, press),
                                  ('Space, held down the second time', key(SPACE), hold(SPACE)),
                                  ('Return and keypad Enter', key(RETURN), key(KEYPAD_ENTER))):
            cls.rounds[how] = cls.play_round(how, start, again)
            if cls.rounds[how][2]:
                break  # the trick is somewhere unknown: later rounds prove nothing

    @classmethod
    def play_round(cls, how, start, again):
        """Plays one round from the first deal; returns the events heard on
        the way, the pages seen, in order, and what went wrong, if anything."""
        program, reader = cls.program, cls.reader
        first = len(reader.heard)
        seen = []

        def read(name):
            seen.append(Page(name, program, reader, cls.frame))

        def shows(test, what):
            if not reader.wait(lambda: test(program.grab()), reveal_wait()):
                raise AssertionError(f'{how}: {what} never showed')

        def notices(count):
            # What is heard of a page comes with it; wait for it before the next change.
            if not reader.wait(lambda: len(notices_in(reader.heard[first:])) >= count, CHANGE_TIME):
                raise AssertionError(f'{how}: {count} notices not heard: {reader.heard[first:]}')

        try:
            read('first_deal')
            start()
            shows(lambda image: red_line(image) == 'thinking', 'the first pass')
            read('thinking')
            shows(lambda image: red_line(image) == 'almost', 'the second pass')
            read('almost')
            shows(lambda image: stage_of(image, cls.art) == 2, 'the reveal')
            read('reveal')
            notices(3)
            again()
            shows(lambda image: stage_of(image, cls.art) == 0, 'a new deal')
            read('first_deal')
            notices(4)
            # Nothing more comes of it: a key held down counts once.
            time.sleep(SETTLE)
            reader.pump()
            if stage_of(program.grab(), cls.art) != 0 or len(notices_in(reader.heard[first:])) != 4:
                raise AssertionError(f'{how}: the trick went on after the new deal')
        except AssertionError as problem:
            return reader.heard[first:], seen, str(problem)
        return reader.heard[first:], seen, None

    # -- the objects

    def test_window(self):
        """Guards against a window offered as a bare filler, under another
        name, or without the focus its keys need."""
        self.assertEqual(self.app.name, 'orvenna')
        self.assertEqual(self.frame.getRoleName(), ROLES['window'])
        self.assertEqual(self.frame.name, CAPTION)
        states = self.reader.states(self.frame)
        atspi = self.reader.atspi
        self.assertIn(atspi.STATE_FOCUSABLE, states)
        self.assertIn(atspi.STATE_FOCUSED, states)

    def test_every_page_as_the_screen_shows_it(self):
        """Guards against an object missing, extra or out of reading order,
        a card named other than the picture on the screen, a line with other
        words, or anything away from where the screen shows it."""
        pages = [(how, page) for how, (_, seen, _) in self.rounds.items() for page in seen]
        self.assertEqual(len(pages), 15)
        for how, page in pages:
            with self.subTest(round=how, page=page.name):
                entries = PAGES[page.name]
                self.assertEqual(len(page.children), len(entries), page.children)
                for entry, child in zip(entries, page.children):
                    self.assertEqual(self.mismatch(page, entry, child), '', entry)

    def mismatch(self, page, entry, child):
        """'' when child, (role, name, extents), is what the screen shows
        for entry of page."""
        role, name, (x, y, w, h) = child
        ox, oy = page.origin
        if entry.startswith('slot'):
            slot = int(entry[4:])
            card = self.art.card_at(page.image, slot)
            want = (ROLES['card'], CARD_NAMES[card] if card is not None else '(no card on the screen)',
                    (ox + SLOTS[slot][0], oy + SLOTS[slot][1]) + CARD_SIZE)
            got = (role, name, (x, y, w, h))
        elif entry == 'figure':
            want = (ROLES['figure'], ACCESSIBILITY['figure_name'], (ox + FIGURE_AT[0], oy + FIGURE_AT[1]) + FIGURE_SIZE)
            got = (role, name, (x, y, w, h))
        else:
            # A line's box holds all of its ink on the screen, from its left.
            line = LINES[entry]
            ink = colour_box(page.image, line.colour, own_rows(line, [LINES[e] for e in PAGES[page.name] if e in LINES]))
            want = (ROLES['line'], line.text, True)
            box = (x - ox, y - oy, x - ox + w, y - oy + h)
            holds = (ink is not None and box[0] <= ink[0] and box[1] <= ink[1] and ink[2] <= box[2]
                     and ink[3] <= box[3] and line.at[0] - e2e.GLYPH_BEARING <= box[0] <= line.at[0]
                     and line.band()[1] <= box[1] and box[3] <= line.band()[3])
            got = (role, name, holds)
        return '' if got == want else f'{got} is not {want}'

    # -- what is heard

    def test_every_round_played(self):
        """Guards against the press action, Space, Return or the keypad's
        Enter not taking the trick round."""
        self.assertEqual(len(self.rounds), 3, 'a round failed before the others')
        for how, (_, _, problem) in self.rounds.items():
            with self.subTest(round=how):
                self.assertIsNone(problem)

    def test_events_on_every_change(self):
        """Guards against a change of page that tells assistive technology
        nothing: the objects that leave and come are told, and a page's
        notice comes after the objects it speaks of."""
        footer = LINES['footer'].text
        for how, (heard, seen, _) in self.rounds.items():
            with self.subTest(round=how):
                removed = {h.name for h in heard if h.type.startswith('object:children-changed:remove')}
                self.assertEqual({name for _, name, _ in seen[0].children} - removed, {footer})
                notices = [i for i, h in enumerate(heard) if is_notice(h)]
                self.assertEqual(len(notices), 4)
                for at, page in zip(notices, seen[1:]):
                    came = {h.name for h in heard[:at] if h.type.startswith('object:children-changed:add')}
                    said = heard[at].name
                    for _, name, _ in page.children:
                        if name in said:
                            self.assertIn(name, came, f'{page.name}: told before it came')

    def test_notices_say_each_page(self):
        """Guards against a page not heard, heard twice, or heard with words
        out of order, more than the page says, or other cards than the
        screen shows."""
        for how, (heard, seen, _) in self.rounds.items():
            with self.subTest(round=how):
                notices = [h.name for h in heard if is_notice(h)]
                self.assertEqual(len(notices), 4, notices)
                for said, page in zip(notices, seen[1:]):
                    self.assertEqual(says_in_order(said, notice_words(page.name, page.image, self.art)), '', page.name)


if __name__ == '__main__':
    e2e.main()
