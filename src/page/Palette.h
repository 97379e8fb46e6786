// SPDX-License-Identifier: GPL-3.0-or-later
// The page's fixed 256-colour halftone palette and the lookups into it.
#pragma once

#include <array>
#include <cstdint>

// A colour as one 32-bit word 0xAARRGGBB.
using TRgb = std::uint32_t;

constexpr TRgb Rgb(int r, int g, int b)
{
    return 0xff000000u | (TRgb(r & 0xff) << 16) | (TRgb(g & 0xff) << 8) | TRgb(b & 0xff);
}
constexpr int RedOf(TRgb c) { return int((c >> 16) & 0xff); }
constexpr int GreenOf(TRgb c) { return int((c >> 8) & 0xff); }
constexpr int BlueOf(TRgb c) { return int(c & 0xff); }
constexpr int AlphaOf(TRgb c) { return int(c >> 24); }

namespace Palette {

constexpr int Size = 256;

// Every colour the page may hold: the 6 x 6 x 6 cube, the static colours the
// cube lacks, then greys to fill the table. Order is fixed; entries are opaque.
const std::array<TRgb, Size> &Entries();

// The index of the entry c is (alpha ignored), or -1 when it is none.
int IndexOf(TRgb c);

// For the tests only: true when c (alpha ignored) is one of the entries.
inline bool Contains(TRgb c)
{
    return IndexOf(c) >= 0;
}

// The entry nearest to c in RGB distance; an entry maps to itself. Ties go to
// the lower index, so the mapping never depends on anything but the colour.
TRgb Nearest(TRgb c);

} // namespace Palette
