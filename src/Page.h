// SPDX-License-Identifier: GPL-3.0-or-later
// The off-screen page every picture of the trick is composed on.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QFont;
class TImageSet;

// The page is an RGB32 image that only ever holds colours of the halftone
// palette: pictures are reduced to it when the program is built, and text is
// drawn unsmoothed in palette colours. Drawing into a true Indexed8 image is
// not something QPainter can do, and the screen wants 32 bits anyway.
class TPage
{
public:
    // Where the pixels of a text come from. The program's own lines are
    // rendered from the face when the program is built (starting the font
    // machinery at run time cost more than the rest of the start-up); any
    // other text, or a page asked to, renders from the face live.
    enum class TText { Prerendered, Live };

    explicit TPage(QSize size, TText text = TText::Prerendered);

    // Fills the whole page with white; nothing drawn before survives.
    void FillWhite();

    // The face's size in points (at 96 pixels per inch) and colour, kept for
    // every text until changed again, like a canvas font.
    void SetFont(int points, QColor colour);
    int FontPixelSize() const { return PixelSize; }
    QColor FontColour() const { return Colour; }

    // Draws text with its box's top-left corner at at, on an opaque white box
    // as wide and high as the text, covering whatever lay beneath.
    // Returns that box.
    QRect TextOut(QPoint at, const QString &text);

    // The box TextOut would cover, without drawing.
    QRect TextBox(QPoint at, const QString &text) const;

    // Draws picture index of set with its top-left corner at at.
    void Draw(const TImageSet &set, int index, QPoint at);

    const QImage &Image() const { return Bits; }

    // 16 pt is 21 px at the design resolution of 96 pixels per inch.
    static int PixelsFromPoints(int points);

    // Registers the face compiled into the program, once; returns its family.
    static QString FaceFamily();

    // The resource that holds line number index of the program's lines,
    // rendered: 1-bit, opaque where the text has ink.
    static QString PrerenderedName(int index);

private:
    QFont LiveFont() const;
    const QImage *Prerendered(const QString &text) const;

    QImage Bits;
    TText TextSource;
    int PixelSize = 0;
    QColor Colour;
};
