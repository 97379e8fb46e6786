// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the page's pack of pictures.
#include "web/PackedArt.h"

#include <charconv>
#include <stdexcept>
#include <utility>

void TPackedArt::Add(int zoom, std::vector<std::uint8_t> bytes)
{
    const std::string_view all(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    const std::size_t end = all.find("\n\n");
    if (end == std::string_view::npos)
        throw std::runtime_error("art/" + std::to_string(zoom) + "x.pack: no pack of pictures");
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
        if (size > bytes.size() - offset)
            throw std::runtime_error("art/" + std::to_string(zoom) + "x.pack: cut short");
        pack.Pictures.push_back(
            {set, "art/" + set + "/" + std::to_string(zoom) + "x/" + number + ".png", offset, size});
        offset += size;
    }
    if (pack.Pictures.empty() || offset != bytes.size())
        throw std::runtime_error("art/" + std::to_string(zoom) + "x.pack: not the pack of pictures it should be");
    pack.Bytes = std::move(bytes);
    Packs[zoom] = std::move(pack);
}

std::vector<TEncodedPicture> TPackedArt::Pictures(std::string_view set, int zoom) const
{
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
