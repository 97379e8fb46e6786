// SPDX-License-Identifier: GPL-3.0-or-later
// A line of text as the page draws it: its opaque box and the pixels of ink
// inside it, one bit each.
#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <bit>

// The box is the text's full advance wide and reaches from its highest row of
// ink to its lowest. A box as tall as the face's whole line height would reach
// into the line 25 pixels below and erase the bottom of this one's
// parentheses; a box over the inked rows covers everything the text draws and
// no more.
struct TTextInk
{
    // Relative to the point the line is drawn at.
    QRect Box;
    // Rows of the box, top first; in each, the most significant bit is the
    // leftmost pixel. A set bit is ink.
    int BytesPerLine = 0;
    const uchar *Bits = nullptr;

    bool Ink(int x, int y) const { return Bits[y * BytesPerLine + x / 8] & (0x80 >> (x % 8)); }

    // The first pixel of row y from x on, short of end, that is ink; end
    // where there is none. A byte at a time: most of a line's box is the
    // paper between its letters.
    int NextInk(int x, int y, int end) const { return NextOf(true, x, y, end); }
    // The first pixel of row y from x on, short of end, that is paper: where
    // a run of ink that starts at x ends.
    int InkEnd(int x, int y, int end) const { return NextOf(false, x, y, end); }

private:
    int NextOf(bool ink, int x, int y, int end) const
    {
        const uchar *row = Bits + y * BytesPerLine;
        const uchar flip = ink ? 0x00 : 0xff;
        while (x < end) {
            // The byte's pixels from x on, those sought as set bits.
            const uchar sought = uchar((row[x / 8] ^ flip) & (0xff >> (x % 8)));
            const int byteStart = x - x % 8;
            if (sought)
                return std::min(end, byteStart + std::countl_zero(sought));
            x = byteStart + 8;
        }
        return end;
    }
};

// Where a page takes a text's ink from: the ink of text at pixelSize, or
// null when there is none.
using TInkLookup = const TTextInk *(*)(QStringView text, int pixelSize);
