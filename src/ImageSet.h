// SPDX-License-Identifier: GPL-3.0-or-later
// An ordered set of pictures of one size, drawn by index at a point.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

// Pictures are kept as 8-bit indices into their own colour table, a quarter
// of the memory of 32-bit pictures, and drawn onto the page by a plain loop
// through that table: exact colours, no blending, no painter to set up.
class TImageSet
{
public:
    // Masked sets keep a 1-bit mask per picture (table entries with alpha 0
    // are clear): where the mask is clear the page stays as it was.
    // Opaque sets draw every pixel.
    enum class TTransparency { Masked, Opaque };

    explicit TImageSet(TTransparency transparency);

    // Loads every picture of a set from its resource folder, in the order of
    // their names (see art/CMakeLists.txt for the naming rule), in place of
    // those it held. A missing or misfitting picture is a broken build, so it
    // throws, and the set stays as it was.
    void LoadFolder(const QString &folder);

    // Adds one picture; it must have the size of the set's first picture and
    // at most 256 colours. Throws std::invalid_argument.
    void Add(const QImage &picture);

    int Count() const { return static_cast<int>(Pictures.size()); }
    // The size of every picture; empty while the set has none.
    QSize Size() const { return PictureSize; }
    bool Masked() const { return Transparency == TTransparency::Masked; }
    // Picture index as an Indexed8 image.
    const QImage &Picture(int index) const { return Pictures.at(static_cast<size_t>(index)); }

    // Draws picture index onto page (RGB32 or ARGB32) with its top-left
    // corner at at, clipped to the page. An index that holds no picture draws
    // nothing: the thinking animation counts past the last picture and relies
    // on the page staying as it is.
    void Draw(QImage &page, int index, QPoint at) const;

private:
    TTransparency Transparency;
    QSize PictureSize;
    std::vector<QImage> Pictures;
};
