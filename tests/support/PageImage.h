// SPDX-License-Identifier: GPL-3.0-or-later
// The form's page and pictures as Qt images, for the suites that look at
// them with Qt's tools.
#pragma once

#include "page/ImageSet.h"
#include "page/Page.h"
#include "page/Palette.h"

#include <QImage>
#include <QList>

// The page's pixels, an Indexed8 image on the page's palette.
inline QImage PageImage(const TPage &page)
{
    const TSize size = page.Size();
    QImage image(size.Width, size.Height, QImage::Format_Indexed8);
    const auto &entries = Palette::Entries();
    image.setColorTable(QList<QRgb>(entries.begin(), entries.end()));
    page.CopyTo(TRect(0, 0, size.Width, size.Height), {image.bits(), image.bytesPerLine(), TPixelFormat::Indexed8});
    return image;
}

// Picture index of set as it draws: in RGB32 for an opaque set, in ARGB32
// for a masked one (alpha 0 where the page shows through).
inline QImage PictureImage(const TImageSet &set, int index)
{
    const TSize size = set.Size();
    QImage image(size.Width, size.Height, set.Masked() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const auto &entries = Palette::Entries();
    for (int y = 0; y < size.Height; ++y)
        for (int x = 0; x < size.Width; ++x) {
            const int entry = set.PixelAt(index, x, y);
            image.setPixel(x, y, entry < 0 ? qRgba(0, 0, 0, 0) : entries[size_t(entry)]);
        }
    return image;
}
