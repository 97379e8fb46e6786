// SPDX-License-Identifier: GPL-3.0-or-later
// The page's palette: its entries, made while compiling, and the lookups into it.
#include "page/Palette.h"

#include <QHash>

#include <algorithm>

namespace {

// Made while compiling: nothing of it is left for the start.
constexpr int CubeLevels[] = {0, 51, 102, 153, 204, 255};
constexpr int CubeStep = 51;
constexpr int CubeSize = 6 * 6 * 6;

constexpr std::array<QRgb, Palette::Size> BuildEntries()
{
    std::array<QRgb, Palette::Size> table{};
    int n = 0;
    auto has = [&](QRgb c) { return std::find(table.begin(), table.begin() + n, c) != table.begin() + n; };
    auto add = [&](QRgb c) {
        if (!has(c))
            table[n++] = c;
    };

    // Red slowest, blue fastest: IndexOf finds a cube colour by arithmetic.
    for (int r : CubeLevels)
        for (int g : CubeLevels)
            for (int b : CubeLevels)
                add(qRgb(r, g, b));

    // The classic static colours of a 256-colour display that the cube lacks.
    for (QRgb c : {qRgb(128, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 128), qRgb(128, 128, 0),
                   qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192), qRgb(128, 128, 128),
                   qRgb(192, 220, 192), qRgb(166, 202, 240), qRgb(255, 251, 240), qRgb(160, 160, 164)})
        add(c);

    // Greys in steps of 8 fill the rest; 128 and 192 are already in.
    for (int v = 8; n < Palette::Size; v += 8)
        add(qRgb(v, v, v));
    return table;
}

constexpr std::array<QRgb, Palette::Size> AllEntries = BuildEntries();

int Distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

} // namespace

namespace Palette {

const std::array<QRgb, Size> &Entries()
{
    return AllEntries;
}

bool Contains(QRgb c)
{
    return IndexOf(c) >= 0;
}

int IndexOf(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (r % CubeStep == 0 && g % CubeStep == 0 && b % CubeStep == 0)
        return (r / CubeStep * 6 + g / CubeStep) * 6 + b / CubeStep;
    const QRgb opaque = c | 0xff000000u;
    const auto found = std::find(AllEntries.begin() + CubeSize, AllEntries.end(), opaque);
    return found == AllEntries.end() ? -1 : int(found - AllEntries.begin());
}

const QList<QRgb> &Table()
{
    static const QList<QRgb> table(Entries().begin(), Entries().end());
    return table;
}

QRgb Nearest(QRgb c)
{
    const auto &e = Entries();
    QRgb best = e[0];
    int bestDistance = Distance(c, best);
    for (QRgb entry : e) {
        const int d = Distance(c, entry);
        if (d < bestDistance) {
            best = entry;
            bestDistance = d;
        }
    }
    return best;
}

QImage ExactIndexed(const QImage &picture)
{
    if (picture.format() == QImage::Format_Indexed8)
        return picture;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> index;
    QList<QRgb> table;
    QImage out(argb.size(), QImage::Format_Indexed8);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *to = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = qAlpha(from[x]) == 0 ? qRgba(0, 0, 0, 0) : from[x];
            auto it = index.find(c);
            if (it == index.end()) {
                if (table.size() == 256)
                    return {};
                it = index.insert(c, int(table.size()));
                table.append(c);
            }
            to[x] = uchar(it.value());
        }
    }
    out.setColorTable(table);
    return out;
}

} // namespace Palette
