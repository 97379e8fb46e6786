// SPDX-License-Identifier: GPL-3.0-or-later
// PT Sans rendered unsmoothed into a line's ink and box.
#include "FaceInk.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace FaceInk {

QString Family()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/PTSans-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            throw std::runtime_error("cannot read the face :/fonts/PTSans-Regular.ttf");
        return families.first();
    }();
    return family;
}

TOwnedInk Render(const QString &text, int pixelSize)
{
    QFont font(Family());
    font.setPixelSize(pixelSize);
    // Text on a 256-colour page is drawn in its exact colour: no smoothing,
    // so no in-between colours that the palette lacks.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetrics metrics(font);
    const int advance = metrics.horizontalAdvance(text);

    // A glyph may reach a little left of the line's point or past its
    // advance; a margin of one em on each side catches it.
    const int margin = pixelSize;
    QImage scratch(advance + 2 * margin, metrics.height(), QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QPainter painter(&scratch);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(margin, metrics.ascent(), text);
    }

    // Columns from the line's point (or the leftmost ink) to its advance (or
    // the rightmost ink); rows from the highest ink to the lowest.
    int left = margin, right = margin + advance - 1, top = scratch.height(), bottom = -1;
    for (int y = 0; y < scratch.height(); ++y)
        for (int x = 0; x < scratch.width(); ++x)
            if (scratch.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    TOwnedInk out;
    if (bottom < 0)
        return out; // no ink, no box
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    // The box is relative to the line's point, which lies margin to the right.
    out.Ink.Box = TRect{box.x() - margin, box.y(), box.width(), box.height()};
    out.Ink.BytesPerLine = (box.width() + 7) / 8;
    out.Storage.assign(static_cast<size_t>(out.Ink.BytesPerLine * box.height()), 0);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if (scratch.pixel(box.left() + x, box.top() + y) != qRgb(255, 255, 255))
                out.Storage[static_cast<size_t>(y * out.Ink.BytesPerLine + x / 8)] |= std::uint8_t(0x80 >> (x % 8));
    out.Ink.Bits = out.Storage.data();
    return out;
}

} // namespace FaceInk
