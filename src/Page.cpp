// SPDX-License-Identifier: GPL-3.0-or-later
#include "Page.h"

#include "ImageSet.h"
#include "Palette.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <stdexcept>
#include <utility>

TPage::TPage(QSize designSize, int zoom, TInkLookup prerendered)
    : Design(designSize)
    , PageZoom(zoom)
    , Bits(designSize * zoom, QImage::Format_Indexed8)
    , PrerenderedInk(prerendered)
{
    Bits.setColorTable(Palette::Table());
    FillWhite();
}

uchar TPage::IndexOf(QColor colour) const
{
    // The program draws in palette colours only; any other goes to the nearest.
    return static_cast<uchar>(Palette::IndexOf(Palette::Nearest(colour.rgb())));
}

void TPage::FillWhite()
{
    Bits.fill(IndexOf(Qt::white));
    Shown.clear();
    Changed = Bits.rect();
}

QRect TPage::TakeChanged()
{
    return std::exchange(Changed, QRect());
}

void TPage::Paint(QPainter &painter, const QRect &area, qreal ratio) const
{
    // Rows a band: a band's 32-bit copy stays small, and each band is still
    // one blit.
    constexpr int BandRows = 32;
    const QRect shown = area.intersected(Bits.rect());
    if (shown.isEmpty())
        return;
    const QList<QRgb> table = Bits.colorTable();
    QImage band(shown.width(), std::min(BandRows, shown.height()), QImage::Format_RGB32);
    for (int top = shown.top(); top <= shown.bottom(); top += BandRows) {
        const int rows = std::min(BandRows, shown.bottom() + 1 - top);
        for (int y = 0; y < rows; ++y) {
            const uchar *from = Bits.constScanLine(top + y) + shown.left();
            auto *to = reinterpret_cast<QRgb *>(band.scanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                to[x] = table[from[x]];
        }
        painter.drawImage(QRectF(shown.left() / ratio, top / ratio, shown.width() / ratio, rows / ratio), band,
                          QRectF(0, 0, shown.width(), rows));
    }
}

void TPage::SetFont(int points, QColor colour)
{
    Points = points;
    Colour = colour;
}

void TPage::Record(TPageItem item, bool opaque)
{
    // Nothing of an item under an opaque one shows any more.
    if (opaque)
        std::erase_if(Shown, [&](const TPageItem &under) { return item.Rect.contains(under.Rect); });
    Shown.push_back(std::move(item));
}

QRect TPage::TextOut(QPoint at, const QString &text)
{
    const int pixelSize = PixelsFromPoints(Points) * PageZoom;
    TOwnedTextInk live;
    const TTextInk *ink = PrerenderedInk ? PrerenderedInk(text, pixelSize) : nullptr;
    if (!ink) {
        live = RenderInk(text, pixelSize);
        ink = &live.Ink;
    }
    const QRect box = ink->Box.translated(at * PageZoom);
    const QRect shown = box.intersected(Bits.rect());
    const uchar colour = IndexOf(Colour);
    const uchar white = IndexOf(Qt::white);
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        uchar *row = Bits.scanLine(y);
        for (int x = shown.left(); x <= shown.right(); ++x)
            row[x] = ink->Ink(x - box.left(), y - box.top()) ? colour : white;
    }
    Changed |= shown;
    if (!box.isEmpty())
        Record({TPageItem::TKind::Line, at, nullptr, -1, text, Points, Colour, box}, true);
    return box;
}

void TPage::Draw(const TImageSet &set, int index, QPoint at)
{
    if (index < 0 || index >= set.Count())
        return;
    const QPoint place = at * PageZoom;
    set.Draw(Bits, index, place);
    Changed |= QRect(place, set.Size()).intersected(Bits.rect());
    Record({TPageItem::TKind::Picture, at, &set, index, {}, 0, {}, QRect(place, set.Size())}, !set.Masked());
}

void TPage::SetZoom(int zoom)
{
    if (zoom == PageZoom)
        return;
    const std::vector<TPageItem> shown = Shown;
    const int points = Points;
    const QColor colour = Colour;
    PageZoom = zoom;
    Bits = QImage(Design * zoom, QImage::Format_Indexed8);
    Bits.setColorTable(Palette::Table());
    FillWhite();
    for (const TPageItem &item : shown) {
        if (item.Kind == TPageItem::TKind::Picture) {
            Draw(*item.Set, item.Index, item.At);
        } else {
            SetFont(item.Points, item.Colour);
            TextOut(item.At, item.Text);
        }
    }
    SetFont(points, colour);
}

int TPage::PixelsFromPoints(int points)
{
    return (points * 96 + 36) / 72;
}

TOwnedTextInk TPage::RenderInk(const QString &text, int pixelSize)
{
    QFont font(FaceFamily());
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
    TOwnedTextInk out;
    if (bottom < 0)
        return out; // no ink, no box
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    out.Ink.Box = box.translated(-margin, 0);
    out.Ink.BytesPerLine = (box.width() + 7) / 8;
    out.Storage.assign(static_cast<size_t>(out.Ink.BytesPerLine * box.height()), 0);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if (scratch.pixel(box.left() + x, box.top() + y) != qRgb(255, 255, 255))
                out.Storage[static_cast<size_t>(y * out.Ink.BytesPerLine + x / 8)] |= uchar(0x80 >> (x % 8));
    out.Ink.Bits = out.Storage.data();
    return out;
}

QString TPage::FaceFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/PTSans-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            throw std::runtime_error("no face to render text with: the program draws only the lines rendered "
                                     "for it when it was built (art/lines/), and a tool or test must link the face");
        return families.first();
    }();
    return family;
}
