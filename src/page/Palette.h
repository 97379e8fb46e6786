// SPDX-License-Identifier: GPL-3.0-or-later
// The page's fixed 256-colour halftone palette and the nearest-entry mapping
// that reduces pictures to it.
#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

#include <array>

namespace Palette {

constexpr int Size = 256;

// Every colour the page may hold: the 6 x 6 x 6 cube, the static colours the
// cube lacks, then greys to fill the table. Order is fixed; entries are opaque.
const std::array<QRgb, Size> &Entries();

// For the tests only: true when c (alpha ignored) is one of the entries.
bool Contains(QRgb c);

// The index of the entry c is (alpha ignored), or -1 when it is none.
int IndexOf(QRgb c);

// The entries as a colour table, for an Indexed8 image on the palette.
const QList<QRgb> &Table();

// The entry nearest to c in RGB distance; an entry maps to itself. Ties go to
// the lower index, so the mapping never depends on anything but the colour.
QRgb Nearest(QRgb c);

// The same picture as an Indexed8 image, pixel for pixel, with a colour table
// of the colours it uses (all alpha-0 pixels share one clear entry); a null
// image when it has more than 256 colours.
QImage ExactIndexed(const QImage &picture);

} // namespace Palette
