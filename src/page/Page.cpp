// SPDX-License-Identifier: GPL-3.0-or-later
// The page: an 8-bit bitmap on the palette, drawn on and copied out.
#include "page/Page.h"

#include "page/ImageSet.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

const std::uint8_t White = static_cast<std::uint8_t>(Palette::IndexOf(Rgb(255, 255, 255)));

} // namespace

TPage::TPage(TSize designSize, int zoom, TInkLookup ink)
    : Design(designSize)
    , PageZoom(zoom)
    , InkOf(std::move(ink))
    , Pixels(size_t(designSize.Width) * size_t(designSize.Height) * size_t(zoom) * size_t(zoom), White)
{
    SetFont(Points, Rgb(0, 0, 0));
    Touch(TRect({0, 0}, Size()));
}

void TPage::Touch(const TRect &area)
{
    Changed = Changed.United(area.Intersected(TRect({0, 0}, Size())));
}

void TPage::FillWhite()
{
    std::fill(Pixels.begin(), Pixels.end(), White);
    Touch(TRect({0, 0}, Size()));
}

void TPage::SetFont(int points, TRgb colour)
{
    const int index = Palette::IndexOf(colour);
    if (index < 0)
        throw std::logic_error("the colour " + std::to_string(colour & 0xffffff) + " is not one of the page's palette");
    Points = points;
    Colour = static_cast<std::uint8_t>(index);
}

TRect TPage::TextOut(TPoint at, std::string_view text)
{
    const int pixelSize = PixelsFromPoints(Points) * PageZoom;
    const TTextInk *ink = InkOf ? InkOf(text, pixelSize) : nullptr;
    if (!ink)
        throw std::logic_error("no ink for \"" + std::string(text) + "\" at " + std::to_string(pixelSize) + " pixels");
    const TPoint place = at * PageZoom;
    const TRect box = ink->Box.Translated(place);
    const TRect shown = box.Intersected(TRect({0, 0}, Size()));
    for (int y = shown.Y; y < shown.Bottom(); ++y) {
        std::uint8_t *const row = Pixels.data() + size_t(y) * size_t(Width());
        const int inkY = y - box.Y;
        for (int x = shown.X; x < shown.Right(); ++x)
            row[x] = ink->Ink(x - box.X, inkY) ? Colour : White;
    }
    Touch(box);
    return box;
}

void TPage::Draw(const TImageSet &set, int index, TPoint at)
{
    if (index < 0 || index >= set.Count())
        return;
    const TPoint place = at * PageZoom;
    set.Draw(Pixels.data(), Width(), Size(), index, place);
    Touch(TRect(place, set.Size()));
}

TRect TPage::TakeChanged()
{
    const TRect changed = Changed;
    Changed = {};
    return changed;
}

namespace {

// Writes count pixels of palette indices from from into to, in format.
void Convert(const std::uint8_t *from, std::uint8_t *to, int count, TPixelFormat format)
{
    const auto &colours = Palette::Entries();
    switch (format) {
    case TPixelFormat::Indexed8:
        std::memcpy(to, from, size_t(count));
        break;
    case TPixelFormat::Xrgb32:
        for (int x = 0; x < count; ++x) {
            const std::uint32_t word = colours[from[x]];
            std::memcpy(to + 4 * x, &word, 4);
        }
        break;
    case TPixelFormat::Rgba8888: {
        // Each entry's four bytes R, G, B, 255 made once: a pixel is then one
        // copy, as in the 32-bit words above.
        static const std::array<std::uint32_t, Palette::Size> bytes = [&colours] {
            std::array<std::uint32_t, Palette::Size> table{};
            for (int i = 0; i < Palette::Size; ++i) {
                const TRgb c = colours[size_t(i)];
                const std::uint8_t rgba[4] = {std::uint8_t(RedOf(c)), std::uint8_t(GreenOf(c)),
                                              std::uint8_t(BlueOf(c)), 0xff};
                std::memcpy(&table[size_t(i)], rgba, 4);
            }
            return table;
        }();
        for (int x = 0; x < count; ++x)
            std::memcpy(to + 4 * x, &bytes[from[x]], 4);
        break;
    }
    }
}

// Writes count white pixels into to, in format.
void WriteWhite(std::uint8_t *to, int count, TPixelFormat format)
{
    for (int x = 0; x < count; ++x)
        Convert(&White, to + x * (format == TPixelFormat::Indexed8 ? 1 : 4), 1, format);
}

} // namespace

void TPage::CopyTo(const TRect &area, const TPixelTarget &target) const
{
    const int bytes = target.Format == TPixelFormat::Indexed8 ? 1 : 4;
    const TRect shown = area.Intersected(TRect({0, 0}, Size()));
    // A window a few device pixels larger than the page (461 pixels wide at
    // 1.5) is white there, like the page.
    for (int y = area.Y; y < area.Bottom(); ++y) {
        std::uint8_t *const row = target.Bits + (y - area.Y) * target.Stride;
        if (y < shown.Y || y >= shown.Bottom() || shown.Empty()) {
            WriteWhite(row, area.Width, target.Format);
            continue;
        }
        WriteWhite(row, shown.X - area.X, target.Format);
        Convert(Pixels.data() + size_t(y) * size_t(Width()) + size_t(shown.X), row + (shown.X - area.X) * bytes,
                shown.Width, target.Format);
        WriteWhite(row + (shown.Right() - area.X) * bytes, area.Right() - shown.Right(), target.Format);
    }
}
