// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the page's pack of pictures and ink.
#include "web/PackedArt.h"

#include <charconv>
#include <stdexcept>
#include <utility>

// Reads seven numbers, then takes the text and the rows by length. For example "12 0 -3 10 2 2
// 5\n" is 17 bytes, so with 5 bytes of text and 2 rows of 2 bytes the entry must be exactly 26
// bytes long. The ink returned points into bits and copies nothing, so those bytes must outlive
// it.
TPackedArt::TLine TPackedArt::Line(int zoom, std::string_view entry, const std::uint8_t *bits)
{
    // "<pixel size> <x> <y> <width> <height> <bytes a row> <text's bytes>\n",
    // the text, the rows.
    const auto broken = [zoom] { return std::runtime_error("art/" + std::to_string(zoom) + "x.pack: a line's ink broken"); };
    int numbers[7] = {};
    const char *at = entry.data(), *const end = entry.data() + entry.size();
    for (int &number : numbers) {
        const auto [next, error] = std::from_chars(at, end, number);
        if (error != std::errc{} || next == end)
            throw broken();
        at = next + 1; // the space, or the newline after the last
    }
    const auto [pixelSize, x, y, width, height, stride, textBytes] = numbers;
    const std::size_t head = std::size_t(at - entry.data());
    // Negative numbers are refused before the casts to std::size_t would make them huge, and the
    // text's length is checked before it is subtracted. A row needs a bit for each pixel, rounded
    // up to bytes: a width of 10 needs a stride of at least 2.
    if (width < 0 || height < 0 || stride < 0 || textBytes < 0 || std::size_t(textBytes) > entry.size() - head
        || std::size_t(stride) * std::size_t(height) != entry.size() - head - std::size_t(textBytes)
        || stride < (width + 7) / 8)
        throw broken();
    return {std::string(entry.substr(head, std::size_t(textBytes))), pixelSize,
            {TRect(x, y, width, height), stride, bits + head + std::size_t(textBytes)}};
}

void TPackedArt::Add(int zoom, std::vector<std::uint8_t> bytes)
{
    const std::string_view all(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    const std::size_t end = all.find("\n\n");
    if (end == std::string_view::npos)
        throw std::runtime_error("art/" + std::to_string(zoom) + "x.pack: no pack of pictures");
    // Filled apart from Packs, so that a throw below leaves the packs already held as they were.
    TPack pack;
    std::string_view head = all.substr(0, end + 1);
    std::size_t offset = end + 2;
    // Each line: three words, by spaces.
    auto word = [&head](char after) {
        const std::size_t at = head.find(after);
        const std::string_view found = head.substr(0, at);
        head.remove_prefix(at == std::string_view::npos ? head.size() : at + 1);
        return found;
    };
    while (!head.empty()) {
        const std::string set(word(' '));
        const std::string number(word(' '));
        const std::string_view length = word('\n');
        std::size_t size = 0;
        if (std::from_chars(length.data(), length.data() + length.size(), size).ec != std::errc{} || set.empty())
            throw std::runtime_error("art/" + std::to_string(zoom) + "x.pack: no pack of pictures");
        // Compared with what remains, not as offset + size, which a huge size could overflow;
        // offset never passes the end.
        if (size > bytes.size() - offset)
            throw std::runtime_error("art/" + std::to_string(zoom) + "x.pack: cut short");
        if (set == "ink")
            pack.Lines.push_back(Line(zoom, all.substr(offset, size), bytes.data() + offset));
        else
            pack.Pictures.push_back(
                {set, "art/" + set + "/" + std::to_string(zoom) + "x/" + number + ".png", offset, size});
        offset += size;
    }
    if (pack.Pictures.empty() || offset != bytes.size())
        throw std::runtime_error("art/" + std::to_string(zoom) + "x.pack: not the pack of pictures it should be");
    // Moving the vector keeps its buffer, so the ink pointers set by Line stay good; a copy would
    // leave them pointing at the old bytes. A second pack for the same zoom replaces the first and
    // ends the pointers Ink gave from it.
    pack.Bytes = std::move(bytes);
    Packs[zoom] = std::move(pack);
}

const TTextInk *TPackedArt::Ink(std::string_view text, int pixelSize) const
{
    // The zoom is not asked for: the lowest zoom with a line of this text and pixel size answers.
    for (const auto &[zoom, pack] : Packs)
        for (const TLine &line : pack.Lines)
            if (line.PixelSize == pixelSize && line.Text == text)
                return &line.Ink;
    return nullptr;
}

std::vector<TEncodedPicture> TPackedArt::Pictures(std::string_view set, int zoom) const
{
    // Stays empty for a zoom not added or a set the pack lacks; otherwise the pictures keep the
    // pack's order.
    std::vector<TEncodedPicture> pictures;
    const auto found = Packs.find(zoom);
    if (found == Packs.end())
        return pictures;
    const TPack &pack = found->second;
    for (const TPicture &picture : pack.Pictures)
        if (picture.Set == set)
            pictures.push_back({picture.Name, {pack.Bytes.data() + picture.Offset, picture.Size}});
    return pictures;
}
