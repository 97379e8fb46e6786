// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own lines (Texts::All), rendered from the built-in face when
// the program is built: the page looks a line up here before it would start
// the font machinery to render it.
#pragma once

#include "TextInk.h"

#include <QString>

namespace PrerenderedLines {

struct TLine
{
    const char16_t *Text;
    int PixelSize;
    TTextInk Ink;
};

// Written by art/tools/textprep into the build tree.
extern const TLine All[];
extern const int Count;

// The ink of text at pixelSize, or null when it is not one of the lines.
const TTextInk *Find(const QString &text, int pixelSize);

} // namespace PrerenderedLines
