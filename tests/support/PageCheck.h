// SPDX-License-Identifier: GPL-3.0-or-later
// Looks at the composed page the way a person would look at the window,
// against the tests' own statement of what should be there.
#pragma once

#include "PageImage.h"
#include "Requirements.h"
#include "page/Geometry.h"
#include "page/ImageSet.h"
#include "page/Page.h"
#include "page/Palette.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace PageCheck {

// The tests read places and sizes as Qt's; the page takes its own.
inline TPoint Core(QPoint p) { return {p.x(), p.y()}; }
inline TSize Core(QSize s) { return {s.width(), s.height()}; }
inline TRect Core(const QRect &r) { return {r.x(), r.y(), r.width(), r.height()}; }
inline QPoint ToQt(TPoint p) { return {p.X, p.Y}; }
inline QSize ToQt(TSize s) { return {s.Width, s.Height}; }
inline QRect ToQt(const TRect &r) { return {r.X, r.Y, r.Width, r.Height}; }
// A colour as the palette holds it: the same 0xAARRGGBB word as QRgb.
inline TRgb Core(const QColor &c) { return TRgb(c.rgb()); }

// The face the lines are written in, PT Sans, registered from the copy the
// tests carry (:/fonts/PTSans-Regular.ttf).
inline QString Face()
{
    static const QString family = [] {
        const QStringList families =
            QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/PTSans-Regular.ttf")));
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

// A line as the requirements give it, drawn alone on a white page of size
// with nothing but a plain QPainter: the text in the face at the line's own
// pixel size, unsmoothed (the page has no in-between colours), in the line's
// own colour, its top-left point at the line's own place, so that its
// baseline lies the face's ascent below it. At a zoom, at zoom times that
// size and that place. The program's own ink and box play no part in it.
struct TLoneLine
{
    QImage Page;
    QRect Ink; // the bounding box of the ink on that page
};

inline TLoneLine LoneLine(QSize size, const Req::TLine &line, int zoom = 1)
{
    TLoneLine out{QImage(size, QImage::Format_RGB32), {}};
    out.Page.fill(Qt::white);
    QFont font(Face());
    font.setPixelSize(line.Pixels * zoom);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    {
        QPainter painter(&out.Page);
        painter.setFont(font);
        painter.setPen(line.Colour);
        painter.drawText(line.At * zoom + QPoint(0, QFontMetrics(font).ascent()), line.Text);
    }
    for (int y = 0; y < out.Page.height(); ++y)
        for (int x = 0; x < out.Page.width(); ++x)
            if (out.Page.pixel(x, y) != qRgb(255, 255, 255))
                out.Ink |= QRect(x, y, 1, 1);
    return out;
}

// The program's lines are rendered from the face once, on one release, and
// their ink committed (src/trick/PrerenderedInk.h); the face on another
// release may shade a few edge pixels of a line at a zoom of 2 or 3
// otherwise: at most 33 of a line's 14159 ink pixels, measured between
// Debian 12 and 13, and none at 1.
// A line moved by a pixel, a size or a colour off changes a third of its
// pixels or more.
constexpr double OtherFaceAllowance = 0.01;

inline int Allowed(int inkPixels)
{
    return int(inkPixels * OtherFaceAllowance);
}

// Empty when the page shows line whole and in place: every pixel of its ink
// in its colour, and nothing else but white around the ink, but for the
// few pixels another release's face may draw otherwise. Else the first pixel
// that differs and how many do.
inline QString LineShown(const QImage &page, const Req::TLine &line, int zoom = 1)
{
    const TLoneLine lone = LoneLine(page.size(), line, zoom);
    if (lone.Ink.isEmpty())
        return QStringLiteral("the line has no ink");
    int ink = 0, differ = 0;
    QString first;
    for (int y = lone.Ink.top(); y <= lone.Ink.bottom(); ++y)
        for (int x = lone.Ink.left(); x <= lone.Ink.right(); ++x) {
            ink += lone.Page.pixel(x, y) == line.Colour.rgb();
            if (page.pixel(x, y) == lone.Page.pixel(x, y))
                continue;
            if (differ++ == 0)
                first = QStringLiteral("\"%1\": (%2, %3) is #%4, want #%5")
                            .arg(line.Text)
                            .arg(x)
                            .arg(y)
                            .arg(page.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))
                            .arg(lone.Page.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'));
        }
    if (differ > Allowed(ink))
        return first + QStringLiteral(", and %1 pixels in all of its %2").arg(differ).arg(ink);
    return {};
}

// Empty when picture index of set lies at at exactly: its opaque pixels as
// they are, and the page white where the mask is clear. Else the first pixel
// that differs.
inline QString PictureAt(const QImage &page, const TImageSet &set, int index, QPoint at)
{
    const QImage picture = PictureImage(set, index);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const QRgb want = qAlpha(p) == 0 ? qRgb(255, 255, 255) : (p | 0xff000000u);
            if (page.pixel(at.x() + x, at.y() + y) != want)
                return QStringLiteral("picture %1 at (%2, %3): pixel (%4, %5) differs")
                    .arg(index)
                    .arg(at.x())
                    .arg(at.y())
                    .arg(at.x() + x)
                    .arg(at.y() + y);
        }
    return {};
}

// The card picture that lies in slot of a page at zoom, told by its pixels;
// -1 where none of cards does.
inline int PictureIn(const QImage &page, const TImageSet &cards, int slot, int zoom = 1)
{
    for (int picture = 0; picture < cards.Count(); ++picture)
        if (PictureAt(page, cards, picture, Req::Slot(slot) * zoom).isEmpty())
            return picture;
    return -1;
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

// Where a line's ink lies when it is drawn alone, as the requirements place it.
inline QRect InkArea(QSize page, const Req::TLine &line, int zoom = 1)
{
    return LoneLine(page, line, zoom).Ink;
}

// The colour of one pixel of a front end's buffer, as the page wrote it in
// format; a canvas' bytes keep their own alpha, which the page sets to 255.
inline QRgb ShownIn(const std::uint8_t *pixel, TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::Indexed8:
        return Palette::Entries()[*pixel];
    case TPixelFormat::Xrgb32: {
        QRgb word = 0;
        std::memcpy(&word, pixel, 4);
        return word;
    }
    case TPixelFormat::Rgba8888:
        return qRgba(pixel[0], pixel[1], pixel[2], pixel[3]);
    }
    return 0;
}

} // namespace PageCheck
