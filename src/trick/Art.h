// SPDX-License-Identifier: GPL-3.0-or-later
// Where the form's pictures and its lines' ink come from: the front end's
// own store of the program's art (compiled in, or fetched by a page).
#pragma once

#include "page/ImageSet.h"
#include "page/TextInk.h"

#include <string_view>
#include <vector>

class TArt
{
public:
    virtual ~TArt() = default;
    // The pictures of image set (cards, figure) at zoom, in order: the PNG
    // files art/<set>/<zoom>x/NN.png. Empty where the store has none.
    virtual std::vector<TEncodedPicture> Pictures(std::string_view set, int zoom) const = 0;
    // The ink of a line of the program's (UTF-8) at pixelSize (its size in
    // points at 96 pixels per inch, times the zoom), rendered ahead from the
    // face; null where the store has none.
    virtual const TTextInk *Ink(std::string_view text, int pixelSize) const = 0;
};
