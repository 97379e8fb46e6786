// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrerenderedLines.h"

namespace PrerenderedLines {

const TTextInk *Find(const QString &text, int pixelSize)
{
    for (int i = 0; i < Count; ++i)
        if (All[i].PixelSize == pixelSize && text == QStringView(All[i].Text))
            return &All[i].Ink;
    return nullptr;
}

} // namespace PrerenderedLines
