# SPDX-License-Identifier: GPL-3.0-or-later
"""One round under Orca, Debian's screen reader, as a blind user plays it:
Orca runs before the program starts, the round is played with the keyboard
alone, and what Orca says goes to a file (screen_reader.ScreenReader)."""

import e2e
from accessibility import notice_words
from requirements import ACCESSIBILITY, LINES
from screen_reader import ScreenReader

SPACE = ACCESSIBILITY['keys'][0]
SPEECH_TIME = 10  # seconds for Orca to say what a page shows
REVEAL_TIME = 20


def in_order(said, words):
    """True when said holds every word, in order."""
    at = 0
    for word in words:
        at = said.find(word, at)
        if at < 0:
            return False
        at += len(word)
    return True


class UnderOrca(e2e.SessionTestCase):
    ACCESSIBILITY = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        orca = cls.orca = ScreenReader(cls.session)
        program = cls.shown_program_for_class()
        cls.first_deal = notice_words('first_deal', program.grab(), cls.art)

        def said(words):
            return orca.wait(lambda spoken: any(in_order(s, words) for s in spoken), SPEECH_TIME)

        # As a user would: listen to the deal, then press Space.
        said(cls.first_deal)
        program.session.xdotool('key', SPACE)
        if not program.wait_for_stage(2, cls.art, REVEAL_TIME):
            raise AssertionError('Space did not take the trick to the reveal')
        cls.reveal = notice_words('reveal', program.grab(), cls.art)
        said(cls.reveal)
        cls.spoken = orca.utterances()
        print('Orca said:\n' + '\n'.join('  ' + s.replace('\n', ' / ') for s in cls.spoken), flush=True)

    def assert_said_at_once(self, words):
        self.assertTrue(any(in_order(s, words) for s in self.spoken),
                        f'not said in one go, in order: {words}\nOrca said: {self.spoken}')

    def test_first_deal_heard(self):
        """Guards against a first deal a blind user never hears: its lines,
        then its six cards in slot order, as the screen shows them."""
        self.assert_said_at_once(self.first_deal)

    def test_thinking_heard(self):
        """Guards against a silent thinking stage: each pass's red line is said."""
        self.assert_said_at_once([LINES['thinking'].text])
        self.assert_said_at_once([LINES['almost'].text])

    def test_reveal_heard(self):
        """Guards against a reveal a blind user never hears: its lines, then
        its five cards and the back in slot order, as the screen shows them."""
        self.assert_said_at_once(self.reveal)

    def test_said_in_the_order_of_the_round(self):
        """Guards against pages told late, out of turn, or more than once."""
        firsts = [i for i, s in enumerate(self.spoken) if in_order(s, self.first_deal)]
        thinking = [i for i, s in enumerate(self.spoken) if LINES['thinking'].text in s]
        almost = [i for i, s in enumerate(self.spoken) if LINES['almost'].text in s]
        reveals = [i for i, s in enumerate(self.spoken) if in_order(s, self.reveal)]
        self.assertEqual([len(firsts), len(thinking), len(almost), len(reveals)], [1, 1, 1, 1], self.spoken)
        self.assertLess(firsts[0], thinking[0])
        self.assertLess(thinking[0], almost[0])
        self.assertLess(almost[0], reveals[0])


if __name__ == '__main__':
    e2e.main()
