// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures and the lines' ink of one zoom as the page fetches them: one
// file a zoom, art/<k>x.pack, that packaging/web/pack_art.py writes from the
// committed PNG files and src/trick/PrerenderedInk.h.
#pragma once

#include "trick/Art.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The pack: a text head, a line an entry ("<set> <NN> <bytes>" for a
// picture, "ink <NN> <bytes>" for a line's ink), ended by an empty line, then
// the entries' bytes one after the other in that order. A line's entry is a
// head "<pixel size> <x> <y> <width> <height> <bytes a row> <text's bytes>"
// and a newline, its text, then its rows of ink.
class TPackedArt final : public TArt
{
public:
    // Takes the bytes of zoom's pack. Throws std::runtime_error where they
    // are no pack (a file of the site cut short or replaced).
    void Add(int zoom, std::vector<std::uint8_t> bytes);
    bool Holds(int zoom) const { return Packs.count(zoom) != 0; }

    std::vector<TEncodedPicture> Pictures(std::string_view set, int zoom) const override;
    const TTextInk *Ink(std::string_view text, int pixelSize) const override;

private:
    struct TLine;
    static TLine Line(int zoom, std::string_view entry, const std::uint8_t *bits);

    struct TPicture
    {
        std::string Set;
        std::string Name;
        std::size_t Offset;
        std::size_t Size;
    };
    struct TLine
    {
        std::string Text;
        int PixelSize;
        TTextInk Ink; // its bits in the pack's bytes
    };
    struct TPack
    {
        std::vector<std::uint8_t> Bytes;
        std::vector<TPicture> Pictures;
        std::vector<TLine> Lines;
    };
    std::map<int, TPack> Packs;
};
