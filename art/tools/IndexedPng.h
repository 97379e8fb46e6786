// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a finished picture as a palette PNG: one byte a pixel instead of
// four, which halves the program's decoding time at start-up.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>

namespace IndexedPng {

// Saves picture (ARGB32, at most 256 distinct colours counting "clear") as
// an 8-bit palette PNG, pixel for pixel. False when it has more colours or
// cannot be written.
inline bool Save(const QImage &picture, const QString &name)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> index;
    QList<QRgb> table;
    QImage out(argb.size(), QImage::Format_Indexed8);
    for (int y = 0; y < argb.height(); ++y) {
        uchar *row = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = qAlpha(argb.pixel(x, y)) == 0 ? qRgba(0, 0, 0, 0) : argb.pixel(x, y);
            auto it = index.find(c);
            if (it == index.end()) {
                if (table.size() == 256)
                    return false;
                it = index.insert(c, int(table.size()));
                table.append(c);
            }
            row[x] = uchar(it.value());
        }
    }
    out.setColorTable(table);
    return out.save(name, "PNG");
}

} // namespace IndexedPng
