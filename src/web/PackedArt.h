// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of one zoom as the page fetches them: one file a zoom,
// art/<k>x.pack, that packaging/web/pack_art.py writes from the committed
// PNG files.
#pragma once

#include "trick/Art.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The pack: a text head, a line a picture ("<set> <NN> <bytes>"), ended by an
// empty line, then the PNG files' bytes one after the other in that order.
class TPackedArt final : public TArt
{
public:
    // Takes the bytes of zoom's pack. Throws std::runtime_error where they
    // are no pack (a file of the site cut short or replaced).
    void Add(int zoom, std::vector<std::uint8_t> bytes);
    bool Holds(int zoom) const { return Packs.count(zoom) != 0; }

    std::vector<TEncodedPicture> Pictures(std::string_view set, int zoom) const override;

private:
    struct TPicture
    {
        std::string Set;
        std::string Name;
        std::size_t Offset;
        std::size_t Size;
    };
    struct TPack
    {
        std::vector<std::uint8_t> Bytes;
        std::vector<TPicture> Pictures;
    };
    std::map<int, TPack> Packs;
};
