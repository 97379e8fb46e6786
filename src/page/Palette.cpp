// SPDX-License-Identifier: GPL-3.0-or-later
// The page's palette: its entries, made while compiling, and the lookups into it.
#include "page/Palette.h"

#include <algorithm>

namespace {

// Made while compiling: nothing of it is left for the start.
constexpr int CubeLevels[] = {0, 51, 102, 153, 204, 255};
constexpr int CubeStep = 51;
constexpr int CubeSize = 6 * 6 * 6;

constexpr std::array<TRgb, Palette::Size> BuildEntries()
{
    std::array<TRgb, Palette::Size> table{};
    int n = 0;
    auto has = [&](TRgb c) { return std::find(table.begin(), table.begin() + n, c) != table.begin() + n; };
    auto add = [&](TRgb c) {
        if (!has(c))
            table[n++] = c;
    };

    // Red slowest, blue fastest: IndexOf finds a cube colour by arithmetic.
    for (int r : CubeLevels)
        for (int g : CubeLevels)
            for (int b : CubeLevels)
                add(Rgb(r, g, b));

    // The classic static colours of a 256-colour display that the cube lacks.
    for (TRgb c : {Rgb(128, 0, 0), Rgb(0, 128, 0), Rgb(0, 0, 128), Rgb(128, 128, 0), Rgb(128, 0, 128),
                   Rgb(0, 128, 128), Rgb(192, 192, 192), Rgb(128, 128, 128), Rgb(192, 220, 192),
                   Rgb(166, 202, 240), Rgb(255, 251, 240), Rgb(160, 160, 164)})
        add(c);

    // Greys in steps of 8 fill the rest; 128 and 192 are already in.
    for (int v = 8; n < Palette::Size; v += 8)
        add(Rgb(v, v, v));
    return table;
}

constexpr std::array<TRgb, Palette::Size> AllEntries = BuildEntries();

int Distance(TRgb a, TRgb b)
{
    const int dr = RedOf(a) - RedOf(b), dg = GreenOf(a) - GreenOf(b), db = BlueOf(a) - BlueOf(b);
    return dr * dr + dg * dg + db * db;
}

} // namespace

namespace Palette {

const std::array<TRgb, Size> &Entries()
{
    return AllEntries;
}

int IndexOf(TRgb c)
{
    const int r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
    if (r % CubeStep == 0 && g % CubeStep == 0 && b % CubeStep == 0)
        return (r / CubeStep * 6 + g / CubeStep) * 6 + b / CubeStep;
    const TRgb opaque = c | 0xff000000u;
    const auto found = std::find(AllEntries.begin() + CubeSize, AllEntries.end(), opaque);
    return found == AllEntries.end() ? -1 : int(found - AllEntries.begin());
}

TRgb Nearest(TRgb c)
{
    const auto &e = Entries();
    TRgb best = e[0];
    int bestDistance = Distance(c, best);
    for (TRgb entry : e) {
        const int d = Distance(c, entry);
        if (d < bestDistance) {
            best = entry;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace Palette
