// SPDX-License-Identifier: GPL-3.0-or-later
// A line of text as the page draws it: its opaque box and the pixels of ink
// inside it, one bit each.
#pragma once

#include "page/Geometry.h"

#include <cstdint>
#include <functional>
#include <string_view>

// The box is the text's full advance wide and reaches from its highest row of
// ink to its lowest. A box as tall as the face's whole line height would reach
// into the line 25 pixels below and erase the bottom of this one's
// parentheses; a box over the inked rows covers everything the text draws and
// no more.
struct TTextInk
{
    // Relative to the point the line is drawn at.
    TRect Box;
    // Rows of the box, top first; in each, the most significant bit is the
    // leftmost pixel. A set bit is ink.
    int BytesPerLine = 0;
    const std::uint8_t *Bits = nullptr;

    bool Ink(int x, int y) const { return Bits[y * BytesPerLine + x / 8] & (0x80 >> (x % 8)); }
};

// Where a page takes a text's ink from: the ink of text (UTF-8) at
// pixelSize, or null when there is none.
using TInkLookup = std::function<const TTextInk *(std::string_view text, int pixelSize)>;
