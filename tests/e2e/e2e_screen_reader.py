# SPDX-License-Identifier: GPL-3.0-or-later
"""A round and the next deal under Orca, Debian's screen reader, as a blind
user plays them with the keyboard alone: with Orca started before the
program (ReaderFirst), and with Orca started two seconds after it
(ReaderLate), as a user turns a screen reader on while windows are open.
What Orca says goes to a file, with the time it was said
(screen_reader.ScreenReader); the pages go by on the screen meanwhile."""

import time

import e2e
from accessibility import notice_words, says_in_order
from e2e import red_line, stage_of
from requirements import ACCESSIBILITY, CARD_NAMES, LINES, reveal_wait
from screen_reader import ScreenReader
from xsession import poll_until

SPACE = ACCESSIBILITY['keys'][0]
READER_DELAY = 2  # seconds from the program's start to a late reader's
SPEECH_TIME = 10  # seconds for Orca to say what a page shows
SPEECH_LAG = 2  # seconds from a page on the screen, or a reader ready, to its words
SCREEN_LAG = 0.5  # a page may be said this long before a look at the screen finds it
# Words that only the program says: any utterance holding one is about a page.
PAGE_WORDS = [line.text for name, line in LINES.items() if name != 'footer'] + list(CARD_NAMES)
# Orca 43 names a notice's role before its words.
NOTICE_ROLE = ACCESSIBILITY['roles']['notice']['atspi']


def page_said(said):
    """What an utterance says of the page, without the role Orca may name first."""
    return said.removeprefix(NOTICE_ROLE + ' ')


class Step:
    """A page of the round: the words a reader must hear for it, and from
    when until when the page was on the screen while a reader listened."""

    def __init__(self, name, words, since, due=None):
        self.name = name
        self.words = words
        self.since = since
        self.due = since if due is None else due  # when it is to be said, at the latest SPEECH_LAG after
        self.until = None  # when the next page came; None for the last

    def __repr__(self):
        return f'{self.name} ({self.since:.2f}..{self.until or 0:.2f}): {self.words}'


class RoundUnderOrca(e2e.SessionTestCase):
    READER_LATE = None  # set by the two cases below

    @classmethod
    def setUpClass(cls):
        cls.ACCESSIBILITY = 'off' if cls.READER_LATE else True
        super().setUpClass()
        if not cls.READER_LATE:
            cls.orca = ScreenReader(cls.session)
        started = time.time()
        program = cls.shown_program_for_class()
        shown = time.time()
        if cls.READER_LATE:
            time.sleep(max(0.0, started + READER_DELAY - time.time()))
            cls.orca = ScreenReader(cls.session)
        # The first deal is due once both the page and the reader are there.
        first = Step('first deal', notice_words('first_deal', program.grab(), cls.art), shown,
                     due=max(shown, time.time() if cls.READER_LATE else 0.0))
        cls.steps = [first]
        cls.said(first)

        # As a user would: listen to the deal, then press Space, and the same
        # on the reveal.
        program.session.xdotool('key', SPACE)
        seen = cls.watch_round(program)
        for name in ('thinking', 'almost'):
            cls.steps.append(Step(name, [LINES[name].text], seen[name]))
        cls.steps.append(Step('reveal', notice_words('reveal', program.grab(), cls.art), seen['reveal']))
        cls.said(cls.steps[-1])
        program.session.xdotool('key', SPACE)
        if not poll_until(lambda: stage_of(program.grab(), cls.art) == 0, 5, interval=0.02):
            raise AssertionError('Space on the reveal brought no new deal')
        cls.steps.append(Step('next deal', notice_words('first_deal', program.grab(), cls.art), time.time()))
        cls.said(cls.steps[-1])
        # Time for anything stale to be said too.
        time.sleep(SPEECH_LAG)

        for step, after in zip(cls.steps, cls.steps[1:]):
            step.until = after.since
        cls.spoken = cls.orca.timed_utterances()
        # What is about a page, with the time Orca said it.
        cls.about_pages = [(t, s) for t, s in cls.spoken if any(w in s for w in PAGE_WORDS)]
        print('Orca said, in seconds from the program\'s start:\n'
              + '\n'.join(f'  {t - started:+7.2f}  ' + s.replace('\n', ' / ') for t, s in cls.spoken)
              + '\nPages on the screen:\n' + '\n'.join(f'  {s.since - started:+7.2f}  {s.name}' for s in cls.steps),
              flush=True)

    @classmethod
    def said(cls, step):
        """Waits until Orca has said step's words in one utterance."""
        cls.orca.wait(lambda spoken: any(says_in_order(page_said(s), step.words) == '' for s in spoken), SPEECH_TIME)

    @classmethod
    def watch_round(cls, program):
        """Looks at the screen until the reveal, and returns when each page
        of the round was first seen."""
        seen = {}

        def look():
            image = program.grab()
            now = time.time()
            line = red_line(image)
            if line in ('thinking', 'almost'):
                seen.setdefault(line, now)
            if stage_of(image, cls.art) == 2:
                seen['reveal'] = now
            return 'reveal' in seen
        if not poll_until(look, reveal_wait(), interval=0.02):
            raise AssertionError(f'Space did not take the trick to the reveal; seen {seen}')
        missing = {'thinking', 'almost'} - set(seen)
        if missing:
            raise AssertionError(f'the round went by without {missing} on the screen')
        return seen

    def test_each_page_heard_once_in_order(self):
        """Guards against a page a blind user never hears, hears twice, hears
        out of turn or with more or fewer words than the page shows, and
        against a page said again when it is no longer there (the first
        deal's cards read out over the reveal)."""
        heard = [page_said(s) for _, s in self.about_pages]
        self.assertEqual(len(heard), len(self.steps), f'want {self.steps}\nheard {heard}')
        for step, said in zip(self.steps, heard):
            self.assertEqual(says_in_order(said, step.words), '', step.name)

    def test_each_page_heard_while_shown(self):
        """Guards against a page told late, once another has taken its place,
        or before it is there: each is said while it is on the screen, and
        at most a moment after it came or the reader did."""
        self.assertEqual(len(self.about_pages), len(self.steps))
        for step, (t, said) in zip(self.steps, self.about_pages):
            with self.subTest(step.name):
                self.assertGreaterEqual(t, step.since - SCREEN_LAG)
                self.assertLessEqual(t, step.due + SPEECH_LAG)
                if step.until is not None:
                    self.assertLess(t, step.until)


class ReaderFirst(RoundUnderOrca):
    READER_LATE = False


class ReaderLate(RoundUnderOrca):
    READER_LATE = True


del RoundUnderOrca  # only the two cases run

if __name__ == '__main__':
    e2e.main()
