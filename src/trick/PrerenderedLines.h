// SPDX-License-Identifier: GPL-3.0-or-later
// The ink of the program's own lines (Texts::All) at every zoom, rendered
// from PT Sans by the lines target and committed beside this file
// (PrerenderedInk.h, generated): the page takes its lines from here, and the
// program starts no font machinery.
#pragma once

#include "page/TextInk.h"

#include <string_view>

namespace PrerenderedLines {

struct TLine
{
    std::string_view Text; // UTF-8
    int PixelSize;
    TTextInk Ink;
};

// The ink of text at pixelSize, or null when it is not one of the lines.
const TTextInk *Find(std::string_view text, int pixelSize);

} // namespace PrerenderedLines
