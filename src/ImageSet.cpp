// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageSet.h"

#include "PngImage.h"

#include <QPainter>
#include <QPoint>

#include <stdexcept>

TImageSet::TImageSet(QSize size, bool masked)
    : PictureSize(size)
    , IsMasked(masked)
{
}

void TImageSet::LoadResources(const QString &pattern, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString name = pattern.arg(i, 2, 10, QLatin1Char('0'));
        const QImage picture = PngImage::FromResource(name);
        if (picture.isNull())
            throw std::runtime_error("missing picture " + name.toStdString());
        Add(picture);
    }
}

void TImageSet::Add(const QImage &picture)
{
    if (picture.size() != PictureSize)
        throw std::invalid_argument("picture size does not fit the image set");
    // Premultiplied ARGB is what QPainter blends fastest; with a 0/255 mask
    // the result is exact, so the page keeps only palette colours.
    Pictures.push_back(picture.convertToFormat(IsMasked ? QImage::Format_ARGB32_Premultiplied
                                                        : QImage::Format_RGB32));
}

void TImageSet::Draw(QPainter &painter, int index, QPoint at) const
{
    if (index < 0 || index >= Count())
        return;
    painter.drawImage(at, Pictures[static_cast<size_t>(index)]);
}
