// SPDX-License-Identifier: GPL-3.0-or-later
// The off-screen page every picture of the trick is composed on.
#pragma once

#include "page/TextInk.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;
class TImageSet;

// 16 pt is 21 px at the design resolution of 96 pixels per inch.
constexpr int PixelsFromPoints(int points)
{
    return (points * 96 + 36) / 72;
}

// The page's pixels are the screen's device pixels; Qt counts a window's
// places in logical ones, device pixels divided by the device pixel ratio.
// The logical rectangle that covers device pixels, and the device pixels
// that a logical rectangle covers.
QRect LogicalCover(const QRect &device, qreal ratio);
QRect DeviceCover(const QRect &logical, qreal ratio);

// One thing the page shows, as composing it left it: a picture of an image
// set, or a line of text on its box. Rect is where it lies in page pixels;
// the rest is what drew it, at the page's design size, so that the page can
// be drawn again at another zoom.
struct TPageItem
{
    enum class TKind { Picture, Line };
    TKind Kind;
    QPoint At; // the top-left point it was drawn at
    const TImageSet *Set = nullptr; // pictures: the set, and the picture's index in it
    int Index = -1;
    QString Text; // lines: the words, their size in points and colour
    int Points = 0;
    QColor Colour;
    QRect Rect; // the picture's rectangle, or the line's opaque box
    const TTextInk *Ink = nullptr; // lines: their ink at the page's zoom
    // Nothing the page shows lies under it: the page is white there, and
    // its white needs no drawing.
    bool OnWhite = false;
};

// The page shows the 256 colours of the halftone palette only: pictures are
// reduced to the palette when the art is made, and text is drawn
// unsmoothed in palette colours. It keeps no pixels, only the record of what
// it shows: each paint composes a band of rows at a time from the record and
// puts it on the screen (Paint), so the whole page is never held (an 8-bit
// copy was 230 kB at a zoom of 1, 915 kB at 2).
//
// It is laid out at its design size, at 96 pixels per inch, and drawn at a
// whole zoom: every place and size given to it is multiplied by the zoom,
// pictures come from image sets made at that zoom, and text is ink rendered
// at the zoom's multiple of its pixel size. So each pixel of a page at zoom 2
// is one pixel of a screen of twice the density, not a doubled one.
class TPage
{
public:
    // ink gives every text's ink at a pixel size: the program's lines are
    // rendered ahead and committed (trick/PrerenderedInk.h), since starting
    // the font machinery at run time would cost more than the rest of the
    // start-up.
    TPage(QSize designSize, int zoom, TInkLookup ink);

    // Fills the whole page with white; nothing drawn before survives.
    void FillWhite();

    // The face's size in points (at 96 pixels per inch) and colour, kept for
    // every text until changed again, like a canvas font.
    void SetFont(int points, QColor colour);

    // Draws text with its top-left point at at, on an opaque white box (see
    // TTextInk) that covers whatever lay beneath. Returns that box, in page
    // pixels. Throws std::logic_error where the lookup has no ink for it.
    QRect TextOut(QPoint at, QStringView text);

    // Draws picture index of set with its top-left corner at at. The set's
    // pictures must be made at the page's zoom. An index the set holds no
    // picture for draws nothing.
    void Draw(const TImageSet &set, int index, QPoint at);

    // Draws everything the page shows again at another zoom, once the image
    // sets it shows are made at that zoom.
    void SetZoom(int zoom);

    // The part of the page that changed since the last call, in page pixels.
    QRect TakeChanged();

    // Puts area (page pixels) of the page on painter's device, one page
    // pixel to one device pixel of a device of ratio, composed a band of
    // rows at a time.
    void Paint(QPainter &painter, const QRect &area, qreal ratio) const;

    // The whole page composed, an Indexed8 image on the palette: what Paint
    // puts on the screen, for those who read the pixels (the tests).
    QImage Image() const;
    // What the page shows, in the order it was drawn: every picture and line
    // drawn since the page was last filled white, but those that a later
    // opaque picture or box covers whole.
    const std::vector<TPageItem> &Items() const { return Shown; }
    // In page pixels: the design size times the zoom.
    QSize Size() const { return Design * PageZoom; }
    QSize DesignSize() const { return Design; }
    // For the tests only: the whole zoom the page is drawn at.
    int Zoom() const { return PageZoom; }

private:
    void Record(TPageItem item, bool opaque);
    // Draws what the record shows of area (page pixels) onto band, whose
    // top-left pixel is area's.
    void Compose(QImage &band, const QRect &area) const;
    uchar IndexOf(QColor colour) const;

    QSize Design;
    int PageZoom;
    TInkLookup InkOf;
    std::vector<TPageItem> Shown;
    QRect Changed;
    int Points = 8;
    QColor Colour = Qt::black;
};
