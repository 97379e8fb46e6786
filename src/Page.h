// SPDX-License-Identifier: GPL-3.0-or-later
// The off-screen page every picture of the trick is composed on.
#pragma once

#include "TextInk.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class TImageSet;

// One thing the page shows, as composing it left it: a picture of an image
// set, or a line of text on its box. Where it lies is in page pixels.
struct TPageItem
{
    enum class TKind { Picture, Line };
    TKind Kind;
    const TImageSet *Set = nullptr; // pictures: the set, and the picture's index in it
    int Index = -1;
    QString Text; // lines
    QRect Rect; // the picture's rectangle, or the line's opaque box

    bool operator==(const TPageItem &) const = default;
};

// The page is an RGB32 image that only ever holds colours of the halftone
// palette: pictures are reduced to it when the program is built, and text is
// drawn unsmoothed in palette colours. Drawing into a true Indexed8 image is
// not something QPainter can do, and the screen wants 32 bits anyway.
class TPage
{
public:
    // prerendered, when given, is asked for a text's ink before the face
    // renders it: starting the font machinery at run time costs more than
    // the rest of the start-up, so the program's own lines are rendered when
    // it is built.
    explicit TPage(QSize size, TInkLookup prerendered = nullptr);

    // Fills the whole page with white; nothing drawn before survives.
    void FillWhite();

    // The face's size in points (at 96 pixels per inch) and colour, kept for
    // every text until changed again, like a canvas font.
    void SetFont(int points, QColor colour);
    int FontPixelSize() const { return PixelSize; }
    QColor FontColour() const { return Colour; }

    // Draws text with its top-left point at at, on an opaque white box (see
    // TTextInk) that covers whatever lay beneath. Returns that box.
    QRect TextOut(QPoint at, const QString &text);

    // The box TextOut would cover, without drawing.
    QRect TextBox(QPoint at, const QString &text) const;
    // The same at a size of points, whatever the font is now.
    QRect TextBox(QPoint at, const QString &text, int points) const;

    // Draws picture index of set with its top-left corner at at. An index
    // the set holds no picture for draws nothing.
    void Draw(const TImageSet &set, int index, QPoint at);

    const QImage &Image() const { return Bits; }
    // What the page shows, in the order it was drawn: every picture and line
    // drawn since the page was last filled white, but those that a later
    // opaque picture or box covers whole.
    const std::vector<TPageItem> &Items() const { return Shown; }
    QSize Size() const { return Bits.size(); }

    // 16 pt is 21 px at the design resolution of 96 pixels per inch.
    static int PixelsFromPoints(int points);

    // Renders text from the built-in face at pixelSize, unsmoothed.
    static TOwnedTextInk RenderInk(const QString &text, int pixelSize);

    // Registers the face compiled into the program, once; returns its family.
    static QString FaceFamily();

private:
    const TTextInk *Prerendered(const QString &text, int pixelSize) const;
    QRect BoxOf(QPoint at, const QString &text, int pixelSize) const;
    void Record(TPageItem item, bool opaque);

    QImage Bits;
    std::vector<TPageItem> Shown;
    TInkLookup PrerenderedInk;
    int PixelSize = 0;
    QColor Colour;
};
