// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/Page.h"

#include "page/ImageSet.h"
#include "page/Palette.h"

#include <QPainter>

#include <algorithm>
#include <stdexcept>
#include <utility>

QRect LogicalCover(const QRect &device, qreal ratio)
{
    return QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio).toAlignedRect();
}

QRect DeviceCover(const QRect &logical, qreal ratio)
{
    return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toAlignedRect();
}

TPage::TPage(QSize designSize, int zoom, TInkLookup ink)
    : Design(designSize)
    , PageZoom(zoom)
    , Bits(designSize * zoom, QImage::Format_Indexed8)
    , InkOf(ink)
{
    Bits.setColorTable(Palette::Table());
    FillWhite();
}

uchar TPage::IndexOf(QColor colour) const
{
    // The page holds palette colours only; the program's lines are drawn in
    // colours the palette has.
    const int index = Palette::IndexOf(colour.rgb());
    if (index < 0)
        throw std::logic_error(QStringLiteral("%1 is not a colour of the page's palette").arg(colour.name()).toStdString());
    return static_cast<uchar>(index);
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

QRect TPage::TextOut(QPoint at, QStringView text)
{
    const int pixelSize = PixelsFromPoints(Points) * PageZoom;
    const TTextInk *ink = InkOf ? InkOf(text, pixelSize) : nullptr;
    if (!ink)
        throw std::logic_error(QStringLiteral("no ink for \"%1\" at %2 pixels").arg(text).arg(pixelSize).toStdString());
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
        Record({TPageItem::TKind::Line, at, nullptr, -1, text.toString(), Points, Colour, box}, true);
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
