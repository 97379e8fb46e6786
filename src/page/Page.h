// SPDX-License-Identifier: GPL-3.0-or-later
// The off-screen page every picture of the trick is composed on.
#pragma once

#include "page/Geometry.h"
#include "page/Palette.h"
#include "page/TextInk.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TImageSet;

// 16 pt is 21 px at the design resolution of 96 pixels per inch.
constexpr int PixelsFromPoints(int points)
{
    return (points * 96 + 36) / 72;
}

// How a front end's buffer holds its pixels, which the page writes into.
enum class TPixelFormat {
    Indexed8, // one byte a pixel: the palette's index
    Xrgb32,   // one native 32-bit word 0xffRRGGBB a pixel (Qt's RGB32, a 32-bit DIB)
    Rgba8888, // the bytes R, G, B, 255 (a canvas' ImageData)
};

// A front end's buffer: Bits is the first pixel of the area written, and
// rows lie Stride bytes apart.
struct TPixelTarget
{
    std::uint8_t *Bits = nullptr;
    std::ptrdiff_t Stride = 0;
    TPixelFormat Format = TPixelFormat::Xrgb32;
};

// An 8-bit bitmap on the 256 colours of the halftone palette: pictures are
// reduced to the palette when the art is made, and text is drawn unsmoothed
// in palette colours. Everything is drawn on it, and a paint copies a part
// of it out (CopyTo).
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
    // rendered ahead and committed (trick/PrerenderedInk.h).
    TPage(TSize designSize, int zoom, TInkLookup ink);

    // Fills the whole page with white, ignoring the font's colour; nothing
    // drawn before survives.
    void FillWhite();

    // The face's size in points (at 96 pixels per inch) and colour, kept for
    // every text until changed again, like a canvas font. The colour must be
    // one of the palette's: std::logic_error otherwise.
    void SetFont(int points, TRgb colour);

    // Draws text (UTF-8) with its top-left point at at, on an opaque white
    // box (see TTextInk) that covers whatever lay beneath. Returns that box,
    // in page pixels. Throws std::logic_error where the lookup has no ink
    // for it.
    TRect TextOut(TPoint at, std::string_view text);

    // Draws picture index of set with its top-left corner at at. The set's
    // pictures must be made at the page's zoom. An index the set holds no
    // picture for draws nothing.
    void Draw(const TImageSet &set, int index, TPoint at);

    // The part of the page that changed since the last call, in page pixels.
    TRect TakeChanged();

    // Writes area (page pixels) into target: the page's pixels, and white
    // where area reaches past the page.
    void CopyTo(const TRect &area, const TPixelTarget &target) const;

    // The palette index of page pixel (x, y).
    int Pixel(int x, int y) const { return Pixels[size_t(y) * size_t(Width()) + size_t(x)]; }
    // In page pixels: the design size times the zoom.
    TSize Size() const { return Design * PageZoom; }
    TSize DesignSize() const { return Design; }
    int Zoom() const { return PageZoom; }

private:
    int Width() const { return Design.Width * PageZoom; }
    void Touch(const TRect &area);

    TSize Design;
    int PageZoom;
    TInkLookup InkOf;
    std::vector<std::uint8_t> Pixels;
    TRect Changed;
    int Points = 8;
    std::uint8_t Colour = 0;
};
