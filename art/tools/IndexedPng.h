// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a finished picture as a palette PNG: one byte a pixel instead of
// four, which halves the program's decoding time at start-up and lets it
// keep pictures as indices.
#pragma once

#include "Palette.h"

#include <QImage>
#include <QString>

namespace IndexedPng {

// Saves picture (at most 256 distinct colours counting "clear") as an 8-bit
// palette PNG, pixel for pixel. False when it has more colours or cannot be
// written.
inline bool Save(const QImage &picture, const QString &name)
{
    const QImage indexed = Palette::ExactIndexed(picture);
    return !indexed.isNull() && indexed.save(name, "PNG");
}

} // namespace IndexedPng
