// SPDX-License-Identifier: GPL-3.0-or-later
// The page: what it shows, kept as a record, and the bands each paint composes from it.
#include "page/Page.h"

#include "page/ImageSet.h"
#include "page/Palette.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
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
    , InkOf(ink)
{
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
    Shown.clear();
    Changed = QRect(QPoint(0, 0), Size());
}

QRect TPage::TakeChanged()
{
    return std::exchange(Changed, QRect());
}

namespace {

// A band's rows, filled a run at a time: its format, pixels and the
// palette's colours are asked for once, not at every run.
class TBandRows
{
public:
    explicit TBandRows(QImage &band)
        : Bits(band.bits())
        , Stride(band.bytesPerLine())
        , Indexed(band.format() == QImage::Format_Indexed8)
        , Colours(Palette::Table().constData())
    {
    }

    // Fills row y's pixels first to last (inclusive) with one palette entry:
    // its index on an 8-bit band, its colour on a 32-bit one.
    void Fill(int y, int first, int last, uchar entry) const
    {
        uchar *const row = Bits + y * Stride;
        if (Indexed)
            std::memset(row + first, entry, static_cast<size_t>(last + 1 - first));
        else
            std::fill(reinterpret_cast<QRgb *>(row) + first, reinterpret_cast<QRgb *>(row) + last + 1, Colours[entry]);
    }

private:
    uchar *const Bits;
    const qsizetype Stride;
    const bool Indexed;
    const QRgb *const Colours;
};

} // namespace

void TPage::Compose(QImage &band, const QRect &area) const
{
    const uchar white = IndexOf(Qt::white);
    // QImage's own fill is several times quicker than a row at a time.
    band.fill(band.format() == QImage::Format_Indexed8 ? uint(white) : Palette::Table()[white]);
    // The record in the order it was drawn: each item over those before it.
    for (const TPageItem &item : Shown) {
        if (!item.Rect.intersects(area))
            continue;
        const QPoint at = item.Rect.topLeft() - area.topLeft();
        if (item.Kind == TPageItem::TKind::Picture) {
            item.Set->Draw(band, item.Index, at, item.OnWhite ? white : -1);
            continue;
        }
        // A line: its box white (where the page is not white already), then
        // each run of ink in its colour.
        const QRect shown = item.Rect.intersected(area).translated(-area.topLeft());
        const uchar colour = IndexOf(item.Colour);
        const TTextInk &ink = *item.Ink;
        const TBandRows rows(band);
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            if (!item.OnWhite)
                rows.Fill(y, shown.left(), shown.right(), white);
            // Along the row in the ink's own columns.
            const int inkY = y - at.y(), end = shown.right() + 1 - at.x();
            for (int x = ink.NextInk(shown.left() - at.x(), inkY, end); x < end; x = ink.NextInk(x, inkY, end)) {
                const int first = x;
                x = ink.InkEnd(x, inkY, end);
                rows.Fill(y, first + at.x(), x - 1 + at.x(), colour);
            }
        }
    }
}

QImage TPage::Image() const
{
    QImage page(Size(), QImage::Format_Indexed8);
    page.setColorTable(Palette::Table());
    Compose(page, page.rect());
    return page;
}

void TPage::Paint(QPainter &painter, const QRect &area, qreal ratio) const
{
    // Rows a band: the band stays small (29 kB at a zoom of 2), and each
    // band is still one blit. It is composed in the screen's 32 bits
    // straight away: no second pass converts it.
    constexpr int BandRows = 16;
    const QRect shown = area.intersected(QRect(QPoint(0, 0), Size()));
    if (shown.isEmpty())
        return;
    QImage band(shown.width(), std::min(BandRows, shown.height()), QImage::Format_RGB32);
    for (int top = shown.top(); top <= shown.bottom(); top += BandRows) {
        const int rows = std::min(BandRows, shown.bottom() + 1 - top);
        Compose(band, QRect(shown.left(), top, shown.width(), band.height()));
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
    // Nothing of an item under an opaque one shows any more: it leaves the
    // record, which so holds no more than the page shows.
    if (opaque)
        std::erase_if(Shown, [&](const TPageItem &under) { return item.Rect.contains(under.Rect); });
    item.OnWhite = std::none_of(Shown.begin(), Shown.end(), [&](const TPageItem &under) {
        return item.Rect.intersects(under.Rect);
    });
    Shown.push_back(std::move(item));
}

QRect TPage::TextOut(QPoint at, QStringView text)
{
    const int pixelSize = PixelsFromPoints(Points) * PageZoom;
    const TTextInk *ink = InkOf ? InkOf(text, pixelSize) : nullptr;
    if (!ink)
        throw std::logic_error(QStringLiteral("no ink for \"%1\" at %2 pixels").arg(text).arg(pixelSize).toStdString());
    IndexOf(Colour); // a colour off the palette fails here, not at the paint
    const QRect box = ink->Box.translated(at * PageZoom);
    Changed |= box.intersected(QRect(QPoint(0, 0), Size()));
    if (!box.isEmpty())
        Record({TPageItem::TKind::Line, at, nullptr, -1, text.toString(), Points, Colour, box, ink}, true);
    return box;
}

void TPage::Draw(const TImageSet &set, int index, QPoint at)
{
    if (index < 0 || index >= set.Count())
        return;
    const QPoint place = at * PageZoom;
    set.Prepare(index); // decoded now, so that painting only reads
    Changed |= QRect(place, set.Size()).intersected(QRect(QPoint(0, 0), Size()));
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
