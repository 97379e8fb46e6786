// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/ImageSet.h"

#include "page/Palette.h"
#include "page/PngImage.h"

#include <QDir>

#include <stdexcept>
#include <utility>

TImageSet::TImageSet(TTransparency transparency)
    : Transparency(transparency)
{
}

void TImageSet::AcceptSize(QSize size, const QString &name)
{
    if (Pictures.empty())
        PictureSize = size;
    else if (size != PictureSize)
        throw std::invalid_argument("the picture " + name.toStdString() + " does not fit the image set: it is "
                                    + std::to_string(size.width()) + "x" + std::to_string(size.height()));
}

void TImageSet::LoadFolder(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    if (names.isEmpty())
        throw std::runtime_error("no pictures in " + folder.toStdString());
    // Made aside, so that a failure leaves the set as it was.
    TImageSet loaded(Transparency);
    for (const QString &name : names) {
        const QString path = folder + u'/' + name;
        TPicture picture{path, PngImage::ResourceBytes(path), {}, {}};
        const QSize size = PngImage::SizeOf(picture.Encoded);
        if (size.isEmpty())
            throw std::runtime_error("cannot read the picture " + path.toStdString() + ": broken, or too large");
        loaded.AcceptSize(size, path);
        loaded.Pictures.push_back(std::move(picture));
    }
    *this = std::move(loaded);
}

void TImageSet::Add(const QImage &picture)
{
    AcceptSize(picture.size(), QStringLiteral("added"));
    TPicture added{QStringLiteral("added"), {}, picture, {}};
    Decode(added);
    Pictures.push_back(std::move(added));
}

void TImageSet::Decode(TPicture &picture) const
{
    if (!picture.Encoded.isEmpty()) {
        picture.Decoded = PngImage::FromBytes(picture.Encoded);
        if (picture.Decoded.size() != PictureSize)
            throw std::runtime_error("cannot read the picture " + picture.Resource.toStdString() + ": broken, or too large");
        picture.Encoded.clear();
    }
    QImage indexed = Palette::ExactIndexed(picture.Decoded);
    if (indexed.isNull())
        throw std::invalid_argument("the picture " + picture.Resource.toStdString() + " has more than 256 colours");
    // One bit of mask: an entry is clear or opaque, nothing in between.
    QList<QRgb> table = indexed.colorTable();
    for (int i = 0; i < int(table.size()); ++i) {
        QRgb &c = table[i];
        const bool clear = Masked() && qAlpha(c) < 128;
        c = clear ? qRgba(0, 0, 0, 0) : (c | 0xff000000u);
        const int entry = clear ? -1 : Palette::IndexOf(c);
        if (!clear && entry < 0)
            throw std::invalid_argument("the picture " + picture.Resource.toStdString()
                                        + " has colours the page's palette lacks");
        picture.ToPage[static_cast<size_t>(i)] = static_cast<short>(entry);
    }
    indexed.setColorTable(table);
    picture.Decoded = std::move(indexed);
}

const QImage &TImageSet::Picture(int index) const
{
    TPicture &picture = Pictures.at(static_cast<size_t>(index));
    if (picture.Decoded.isNull())
        Decode(picture);
    return picture.Decoded;
}

bool TImageSet::Prepare() const
{
    for (int i = 0; i < Count(); ++i)
        if (Pictures[static_cast<size_t>(i)].Decoded.isNull()) {
            Picture(i);
            return true;
        }
    return false;
}

void TImageSet::Draw(QImage &page, int index, QPoint at) const
{
    if (index < 0 || index >= Count())
        return;
    const QImage &picture = Picture(index);
    const std::array<short, 256> &toPage = Pictures[static_cast<size_t>(index)].ToPage;
    const QRect area = QRect(at, PictureSize).intersected(page.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *from = picture.constScanLine(y - at.y()) - at.x();
        uchar *to = page.scanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            const short entry = toPage[from[x]];
            if (entry >= 0)
                to[x] = static_cast<uchar>(entry);
        }
    }
}
