// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of the trick, read from the form's own state:
// each card, line and the figure with its place, in reading order, and the
// notice of each new page. Every front end says these same words through its
// platform's accessibility.
#pragma once

#include "page/Geometry.h"

#include <string>
#include <vector>

class TProgramForm;

namespace Words {

// One thing the page shows, as a screen reader tells it apart from every
// other: what it is, its name in words (UTF-8) and where it lies, in page
// pixels. The figure stays one thing while its pictures follow each other.
struct TItem
{
    enum class TKind { Card, Figure, Line, Footer };
    TKind Kind;
    std::string Name;
    TRect Rect;

    // Cards and lines are said in a page's notice; the figure and the
    // footer, the same on every page, are not.
    bool Announced() const { return Kind == TKind::Card || Kind == TKind::Line; }
    bool operator==(const TItem &) const = default;
};

// What the page shows now, in reading order: from the top down, and from
// left to right along a row.
std::vector<TItem> OnPage(const TProgramForm &form);

// Those of now that before did not hold.
std::vector<TItem> Came(const std::vector<TItem> &before, const std::vector<TItem> &now);

// The notice of items: the lines among them, one to a line, then the cards
// on one line, separated by commas; empty where none is announced.
std::string Notice(const std::vector<TItem> &items);

// The figure's name in words.
inline constexpr const char *FigureName = "задумчивая фигурка";

} // namespace Words
