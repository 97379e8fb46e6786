// SPDX-License-Identifier: GPL-3.0-or-later
// An ordered set of pictures of one size, drawn by index at a point.
#pragma once

#include "page/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One picture as the program stores it: a PNG file's bytes, kept by whoever
// holds the program's art for as long as the set lives, and a name that
// says which one it is when it cannot be read.
struct TEncodedPicture
{
    std::string Name;
    std::span<const std::uint8_t> Bytes;
};

// Each picture is decoded once, by a standard PNG decoder, into the page's
// palette indices: drawing it is then a copy of its rows. A set decodes a
// picture when it is first drawn: the first deal shows six of the twelve
// cards, and the figure comes only after a click.
class TImageSet
{
public:
    // Masked sets keep a 1-bit mask per picture (pixels with alpha under half
    // are clear): where the mask is clear the page stays as it was. Opaque
    // sets draw every pixel.
    enum class TTransparency { Masked, Opaque };

    explicit TImageSet(TTransparency transparency);

    // Takes pictures in place of those the set held, in their order. Each
    // header is read now: a picture that is missing, no PNG, or of another
    // size than the first is a broken build, so it throws
    // std::runtime_error, and the set stays as it was.
    void Load(const std::vector<TEncodedPicture> &pictures);

    int Count() const { return static_cast<int>(Pictures.size()); }
    // The size of every picture; empty while the set has none.
    TSize Size() const { return PictureSize; }
    bool Masked() const { return Transparency == TTransparency::Masked; }

    // Decodes picture index now, if it was not and the set holds it: drawing
    // it then cannot fail. Throws std::runtime_error where it cannot be
    // decoded, or holds a colour the page's palette lacks.
    void Prepare(int index) const;
    // Whether picture index has been decoded (the tests look).
    bool Decoded(int index) const;

    // Picture index's pixel at (x, y): its palette index, or -1 where a
    // masked picture is clear. Decoded now if it was not; throws as Prepare.
    int PixelAt(int index, int x, int y) const;

    // Draws picture index onto an 8-bit page of size pageSize whose rows are
    // stride bytes apart, its top-left corner at at, clipped to the page. An
    // index that holds no picture draws nothing. Throws as Prepare.
    void Draw(std::uint8_t *page, std::ptrdiff_t stride, TSize pageSize, int index, TPoint at) const;

private:
    struct TPicture
    {
        TEncodedPicture Encoded;
        // Palette indices row after row, and for a masked set one bit a
        // pixel, set where the page shows through: each row whole bytes
        // (MaskStride), pixel x bit x % 8 of byte x / 8. Empty until decoded.
        std::vector<std::uint8_t> Pixels;
        std::vector<std::uint8_t> Clear;
        std::size_t MaskStride = 0;
        bool ClearAt(int x, int y) const { return Clear[size_t(y) * MaskStride + size_t(x) / 8] & (1u << (x % 8)); }
    };

    const TPicture &DecodedPicture(int index) const;

    TTransparency Transparency;
    TSize PictureSize;
    mutable std::vector<TPicture> Pictures;
};
