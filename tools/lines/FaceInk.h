// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a line's ink from PT Sans, as the lines target renders the
// program's lines: for textprep, and for the test that the committed ink is
// still what the face draws. Never linked into the program.
#pragma once

#include "page/TextInk.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace FaceInk {

// Ink holding its own bits. Moves keep Ink.Bits pointing into Storage; a
// copy would not, so there is none.
struct TOwnedInk
{
    TOwnedInk() = default;
    TOwnedInk(TOwnedInk &&) = default;
    TOwnedInk &operator=(TOwnedInk &&) = default;
    TOwnedInk(const TOwnedInk &) = delete;
    TOwnedInk &operator=(const TOwnedInk &) = delete;

    TTextInk Ink;
    std::vector<std::uint8_t> Storage;
};

// The face's family, registered once from the resource this library
// carries (:/fonts/PTSans-Regular.ttf). Throws where it cannot be read.
QString Family();

// text at pixelSize, unsmoothed: its ink and its box (see TTextInk).
TOwnedInk Render(const QString &text, int pixelSize);

} // namespace FaceInk
