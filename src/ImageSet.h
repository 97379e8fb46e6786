// SPDX-License-Identifier: GPL-3.0-or-later
// An ordered set of pictures of one size, drawn by index at a point.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;
class QPoint;

class TImageSet
{
public:
    // Masked sets keep a 1-bit mask per picture (alpha 0 or 255): where the
    // mask is clear the page stays as it was. Unmasked sets draw opaque.
    TImageSet(QSize size, bool masked);

    // Loads count pictures from resource files named by pattern with %1 for
    // the index (e.g. ":/art/card%1.png", zero-padded to two digits).
    // A missing or misfitting picture is a broken build, so it throws.
    void LoadResources(const QString &pattern, int count);

    // Adds one picture; it must have the set's size. Throws std::invalid_argument.
    void Add(const QImage &picture);

    int Count() const { return static_cast<int>(Pictures.size()); }
    QSize Size() const { return PictureSize; }
    bool Masked() const { return IsMasked; }
    const QImage &Picture(int index) const { return Pictures.at(static_cast<size_t>(index)); }

    // Draws picture index with its top-left corner at at. An index that holds
    // no picture draws nothing: the thinking animation counts past the last
    // picture and relies on the page staying as it is.
    void Draw(QPainter &painter, int index, QPoint at) const;

private:
    QSize PictureSize;
    bool IsMasked;
    std::vector<QImage> Pictures;
};
