// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of one size, decoded once into the page's palette and drawn by index.
#include "page/ImageSet.h"

#include "page/Palette.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

// stb_image (Debian's libstb-dev), PNG alone, compiled into this file only.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

[[noreturn]] void Unreadable(const std::string &name)
{
    throw std::runtime_error("cannot read the picture " + name + ": broken, or too large");
}

int LengthOf(const TEncodedPicture &picture)
{
    if (picture.Bytes.size() > size_t(INT_MAX))
        Unreadable(picture.Name);
    return static_cast<int>(picture.Bytes.size());
}

} // namespace

TImageSet::TImageSet(TTransparency transparency)
    : Transparency(transparency)
{
}

void TImageSet::Load(const std::vector<TEncodedPicture> &pictures)
{
    if (pictures.empty())
        throw std::runtime_error("no pictures to load");
    std::vector<TPicture> loaded;
    TSize size;
    for (const TEncodedPicture &encoded : pictures) {
        int width = 0, height = 0, channels = 0;
        if (encoded.Bytes.empty()
            || !stbi_info_from_memory(encoded.Bytes.data(), LengthOf(encoded), &width, &height, &channels))
            Unreadable(encoded.Name);
        if (loaded.empty())
            size = {width, height};
        else if (TSize{width, height} != size)
            throw std::runtime_error("the picture " + encoded.Name + " does not fit the image set: it is "
                                     + std::to_string(width) + "x" + std::to_string(height));
        loaded.push_back({encoded, {}, {}});
    }
    Pictures = std::move(loaded);
    PictureSize = size;
}

bool TImageSet::Decoded(int index) const
{
    return index >= 0 && index < Count() && !Pictures[size_t(index)].Pixels.empty();
}

void TImageSet::Prepare(int index) const
{
    if (index >= 0 && index < Count())
        DecodedPicture(index);
}

const TImageSet::TPicture &TImageSet::DecodedPicture(int index) const
{
    TPicture &picture = Pictures.at(static_cast<size_t>(index));
    if (!picture.Pixels.empty())
        return picture;
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<stbi_uc, void (*)(void *)> rgba(
        stbi_load_from_memory(picture.Encoded.Bytes.data(), LengthOf(picture.Encoded), &width, &height, &channels, 4),
        stbi_image_free);
    if (!rgba || TSize{width, height} != PictureSize)
        Unreadable(picture.Encoded.Name);

    const size_t count = size_t(width) * size_t(height);
    const size_t maskStride = Masked() ? (size_t(width) + 7) / 8 : 0;
    std::vector<std::uint8_t> pixels(count), clear(maskStride * size_t(height));
    // Most neighbours share a colour: a pixel's four bytes are compared
    // with the last one's first, and only a new colour is looked up.
    std::uint32_t last = 0;
    int lastIndex = -1; // the palette's index, -1 where clear; none looked up yet
    bool looked = false;
    const stbi_uc *from = rgba.get();
    for (size_t i = 0; i < count; ++i, from += 4) {
        std::uint32_t word;
        std::memcpy(&word, from, sizeof word);
        if (word != last || !looked) {
            last = word;
            looked = true;
            if (Masked() && from[3] < 128) {
                lastIndex = -1;
            } else {
                lastIndex = Palette::IndexOf(Rgb(from[0], from[1], from[2]));
                if (lastIndex < 0)
                    throw std::runtime_error("the picture " + picture.Encoded.Name
                                             + " has colours the page's palette lacks");
            }
        }
        if (lastIndex < 0) {
            const size_t x = i % size_t(width), at = i / size_t(width) * maskStride + x / 8;
            clear[at] = std::uint8_t(clear[at] | (1u << (x % 8)));
        }
        else
            pixels[i] = static_cast<std::uint8_t>(lastIndex);
    }
    picture.Pixels = std::move(pixels);
    picture.Clear = std::move(clear);
    picture.MaskStride = maskStride;
    return picture;
}

int TImageSet::PixelAt(int index, int x, int y) const
{
    const TPicture &picture = DecodedPicture(index);
    const size_t i = size_t(y) * size_t(PictureSize.Width) + size_t(x);
    return Masked() && picture.ClearAt(x, y) ? -1 : picture.Pixels[i];
}

void TImageSet::Draw(std::uint8_t *page, std::ptrdiff_t stride, TSize pageSize, int index, TPoint at) const
{
    if (index < 0 || index >= Count())
        return;
    const TPicture &picture = DecodedPicture(index);
    const TRect area = TRect(at, PictureSize).Intersected(TRect({0, 0}, pageSize));
    for (int y = area.Y; y < area.Bottom(); ++y) {
        const size_t from = size_t(y - at.Y) * size_t(PictureSize.Width) + size_t(area.X - at.X);
        std::uint8_t *const to = page + y * stride + area.X;
        const std::uint8_t *const pixels = picture.Pixels.data() + from;
        if (!Masked()) {
            std::memcpy(to, pixels, size_t(area.Width));
            continue;
        }
        // Eight pixels a mask byte: most of a card is opaque, and a byte
        // with no clear pixel is one copy.
        const std::uint8_t *const mask = picture.Clear.data() + size_t(y - at.Y) * picture.MaskStride;
        for (int x = 0, px = area.X - at.X; x < area.Width;) {
            const int run = std::min(8 - px % 8, area.Width - x);
            const std::uint8_t bits = mask[px / 8];
            if (bits == 0) {
                std::memcpy(to + x, pixels + x, size_t(run));
            } else if (bits != 0xff) {
                for (int k = 0; k < run; ++k)
                    if (!(bits & (1u << ((px + k) % 8))))
                        to[x + k] = pixels[x + k];
            }
            x += run;
            px += run;
        }
    }
}
