# SPDX-License-Identifier: GPL-3.0-or-later
"""The window as the window manager sees it, and the first deal as a person
sees it, before anything is clicked."""

from Xlib import Xatom

import e2e
from e2e import ASK_BANDS, FOOTER_BAND, colour_box, colours, stray_pixel
from requirements import BLUE, CAPTION, CLIENT_SIZE, FIRST_SET, GREEN, ICON_SIZE, LINES, SLOTS, WHITE, slot_box
from xsession import poll_until

# _MOTIF_WM_HINTS: which fields are set, and the bits of two of them.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 1, 8, 16, 32
MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 1, 32, 64


def motif_allows(bits, everything_bit, wanted):
    # With the "all" bit set, the other bits list what is taken away.
    return bool(bits & wanted) != bool(bits & everything_bit)


def opaque_argb(pixels):
    # Where a pixel is fully transparent its colour is of no account.
    return [p if p >> 24 else 0 for p in pixels]


class WindowLook(e2e.SessionTestCase):
    """One program, left in its first stage, looked at from every side."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program = cls.shown_program_for_class()
        cls.page = cls.program.grab()

    # -- the window manager's view

    def test_caption(self):
        """Guards against a lost or ASCII-mangled window title."""
        self.assertEqual(self.program.prop('_NET_WM_NAME').value.decode(), CAPTION)
        self.assertEqual(self.program.window.get_wm_name(), CAPTION)

    def test_client_size(self):
        """Guards against a window that is not exactly the page's size."""
        self.assertEqual(self.program.size(), CLIENT_SIZE)

    def test_frame_centred_on_screen(self):
        """Guards against centring the client area, or nothing, instead of the frame."""
        left, right, top, bottom = self.program.prop('_NET_FRAME_EXTENTS', Xatom.CARDINAL).value
        x, y = self.program.origin()
        frame = (x - left, y - top, CLIENT_SIZE[0] + left + right, CLIENT_SIZE[1] + top + bottom)
        screen_w, screen_h = self.SCREEN
        self.assertLessEqual(abs(frame[0] - (screen_w - frame[2]) / 2), 2, f'frame {frame}')
        self.assertLessEqual(abs(frame[1] - (screen_h - frame[3]) / 2), 2, f'frame {frame}')

    def test_size_fixed(self):
        """Guards against a window the user can resize."""
        hints = self.program.window.get_wm_normal_hints()
        self.assertEqual((hints.min_width, hints.min_height), CLIENT_SIZE)
        self.assertEqual((hints.max_width, hints.max_height), CLIENT_SIZE)

    def test_no_minimise_or_maximise(self):
        """Guards against minimise and maximise buttons or functions on the frame."""
        flags, functions, decorations = self.program.prop('_MOTIF_WM_HINTS').value[:3]
        self.assertEqual(flags & MWM_HINTS_FUNCTIONS, MWM_HINTS_FUNCTIONS)
        self.assertEqual(flags & MWM_HINTS_DECORATIONS, MWM_HINTS_DECORATIONS)
        for name, bit in (('minimise', MWM_FUNC_MINIMIZE), ('maximise', MWM_FUNC_MAXIMIZE)):
            self.assertFalse(motif_allows(functions, MWM_FUNC_ALL, bit), name)
        self.assertTrue(motif_allows(functions, MWM_FUNC_ALL, MWM_FUNC_CLOSE), 'close')
        for name, bit in (('minimise', MWM_DECOR_MINIMIZE), ('maximise', MWM_DECOR_MAXIMIZE)):
            self.assertFalse(motif_allows(decorations, MWM_DECOR_ALL, bit), name)

    def test_icon(self):
        """Guards against a window without the program's own icon."""
        # The icon comes a moment after the first deal is on the screen.
        self.assertTrue(poll_until(lambda: self.program.prop('_NET_WM_ICON', Xatom.CARDINAL), 10), 'no icon')
        data = list(self.program.prop('_NET_WM_ICON', Xatom.CARDINAL).value)
        icons = {}
        while len(data) >= 2:
            w, h = data[0], data[1]
            icons[(w, h)] = data[2:2 + w * h]
            data = data[2 + w * h:]
        self.assertIn(ICON_SIZE, icons)
        self.assertEqual(opaque_argb(icons[ICON_SIZE]), opaque_argb(self.art.icon_argb()))

    # -- the first deal

    def test_six_different_cards_of_the_first_set(self):
        """Guards against missing, repeated or misplaced cards in the first deal."""
        deal = self.art.deal(self.page)
        self.assertNotIn(None, deal, f'slots without a card picture: {deal}')
        self.assertEqual(sorted(deal), list(FIRST_SET))

    def test_card_corners_show_the_page(self):
        """Guards against cards drawn without their mask (square corners)."""
        for slot in range(len(SLOTS)):
            left, top, right, bottom = slot_box(slot)
            with self.subTest(slot=slot):
                for corner in ((left, top), (right - 1, top), (left, bottom - 1), (right - 1, bottom - 1)):
                    self.assertEqual(self.page.getpixel(corner), WHITE, f'corner {corner}')
                for edge in (((left + right) // 2, top), (left, (top + bottom) // 2)):
                    self.assertNotEqual(self.page.getpixel(edge), WHITE, f'edge {edge}')

    def test_question_in_green(self):
        """Guards against the two lines of the question missing, misplaced or smoothed."""
        for band, left in zip(ASK_BANDS, (LINES['ask1'].at[0], LINES['ask2'].at[0])):
            with self.subTest(band=band):
                box = colour_box(self.page, GREEN, band)
                self.assertIsNotNone(box, 'no green text')
                self.assertTrue(left <= box[0] <= left + e2e.GLYPH_BEARING, f'text starts at x {box[0]}')
                self.assertEqual(colours(self.page, band), {WHITE, GREEN})

    def test_footer_in_blue(self):
        """Guards against a missing, misplaced or smoothed footer."""
        box = colour_box(self.page, BLUE, FOOTER_BAND)
        self.assertIsNotNone(box, 'no blue text')
        left = LINES['footer'].at[0]
        self.assertTrue(left <= box[0] <= left + e2e.GLYPH_BEARING, f'footer starts at x {box[0]}')
        self.assertEqual(colours(self.page, FOOTER_BAND), {WHITE, BLUE})

    def test_nothing_else_on_the_page(self):
        """Guards against leftovers or stray drawing between cards and lines."""
        allowed = [slot_box(s) for s in range(len(SLOTS))] + ASK_BANDS + [FOOTER_BAND]
        self.assertIsNone(stray_pixel(self.page, allowed))

    def test_only_colours_of_pictures_and_lines(self):
        """Guards against colours the 256-colour page cannot hold (smoothing, scaling)."""
        used = colours(self.page)
        self.assertLessEqual(len(used), 256)
        self.assertEqual(used - self.art.colours(), set())


if __name__ == '__main__':
    e2e.main()
