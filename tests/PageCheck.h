// SPDX-License-Identifier: GPL-3.0-or-later
// Looks at the composed page the way a person would look at the window.
#pragma once

#include "ImageSet.h"
#include "Page.h"
#include "Texts.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace PageCheck {

// The box a line covers on the page, measured with the page's own face.
inline QRect Box(const TTextLine &line)
{
    TPage measure(QSize(1, 1));
    measure.SetFont(line.Points, line.Colour);
    return measure.TextBox(line.At, line.Text);
}

inline int CountColour(const QImage &page, const QRect &area, QColor colour)
{
    int n = 0;
    const QRect r = area.intersected(page.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += page.pixel(x, y) == colour.rgb();
    return n;
}

// True when picture index of set lies at at exactly: its opaque pixels as
// they are, and the page white where the mask is clear.
inline bool PictureAt(const QImage &page, const TImageSet &set, int index, QPoint at)
{
    const QImage &picture = set.Picture(index);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const QRgb want = qAlpha(p) == 0 ? qRgb(255, 255, 255) : (p | 0xff000000u);
            if (page.pixel(at.x() + x, at.y() + y) != want)
                return false;
        }
    return true;
}

// Describes the first pixel outside every allowed area that is not white,
// or returns an empty string when there is none.
inline QString StrayPixel(const QImage &page, const std::vector<QRect> &allowed)
{
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            bool inside = false;
            for (const QRect &r : allowed)
                inside = inside || r.contains(x, y);
            if (!inside && page.pixel(x, y) != qRgb(255, 255, 255))
                return QStringLiteral("stray pixel #%1 at (%2, %3)")
                    .arg(page.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))
                    .arg(x)
                    .arg(y);
        }
    return {};
}

// Pixels in the area that are neither white nor the text's own colour.
inline int OtherThan(const QImage &page, const QRect &area, QColor colour)
{
    return area.width() * area.height() - CountColour(page, area, colour) - CountColour(page, area, Qt::white);
}

} // namespace PageCheck

namespace PageCheck {

// True when the line's box on the page holds exactly that line, drawn on its
// white box: tells "Думаю ..." from "Почти придумал ..." and from leftovers.
inline bool LineAt(const QImage &page, const TTextLine &line)
{
    TPage reference(page.size());
    reference.SetFont(line.Points, line.Colour);
    const QRect box = reference.TextOut(line.At, line.Text);
    return page.copy(box) == reference.Image().copy(box);
}

} // namespace PageCheck
