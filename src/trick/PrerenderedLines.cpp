// SPDX-License-Identifier: GPL-3.0-or-later
// Looks a line up in the committed ink, and makes the build fail where a
// line the window draws has none at some zoom.
#include "trick/PrerenderedLines.h"

#include "page/Page.h"
#include "trick/PrerenderedInk.h"
#include "trick/Texts.h"

namespace {

using PrerenderedLines::Data::Lines;

constexpr int Zooms[] = {ORVENNA_ZOOMS};

constexpr bool Inked(std::string_view text, int pixelSize)
{
    for (const PrerenderedLines::TLine &line : Lines)
        if (line.Text == text && line.PixelSize == pixelSize)
            return true;
    return false;
}

constexpr bool EveryLineInked()
{
    for (const TTextLine *line : Texts::All)
        for (int zoom : Zooms)
            if (!Inked(line->Text, PixelsFromPoints(line->Points) * zoom))
                return false;
    return true;
}

static_assert(EveryLineInked(), "a line in Texts.h has no ink at some zoom in PrerenderedInk.h: "
                                "remake it with cmake --build BUILD --target lines");

} // namespace

namespace PrerenderedLines {

const TTextInk *Find(std::string_view text, int pixelSize)
{
    for (const TLine &line : Lines)
        if (line.PixelSize == pixelSize && line.Text == text)
            return &line.Ink;
    return nullptr;
}

} // namespace PrerenderedLines
