// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageSet.h"

#include "Palette.h"
#include "PngImage.h"

#include <QDir>

#include <stdexcept>

TImageSet::TImageSet(TTransparency transparency)
    : Transparency(transparency)
{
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
        const QImage picture = PngImage::FromResource(path);
        if (picture.isNull())
            throw std::runtime_error("cannot read the picture " + path.toStdString() + ": broken, or too large");
        loaded.Add(picture);
    }
    *this = std::move(loaded);
}

void TImageSet::Add(const QImage &picture)
{
    if (Pictures.empty())
        PictureSize = picture.size();
    else if (picture.size() != PictureSize)
        throw std::invalid_argument("picture size does not fit the image set");
    QImage indexed = Palette::ExactIndexed(picture);
    if (indexed.isNull())
        throw std::invalid_argument("picture has more than 256 colours");
    // One bit of mask: an entry is clear or opaque, nothing in between.
    QList<QRgb> table = indexed.colorTable();
    for (QRgb &c : table)
        c = Masked() && qAlpha(c) < 128 ? qRgba(0, 0, 0, 0) : (c | 0xff000000u);
    indexed.setColorTable(table);
    Pictures.push_back(std::move(indexed));
}

void TImageSet::Draw(QImage &page, int index, QPoint at) const
{
    if (index < 0 || index >= Count())
        return;
    const QImage &picture = Pictures[static_cast<size_t>(index)];
    const QList<QRgb> table = picture.colorTable();
    const QRect area = QRect(at, PictureSize).intersected(page.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *from = picture.constScanLine(y - at.y()) - at.x();
        auto *to = reinterpret_cast<QRgb *>(page.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = table[from[x]];
            if (qAlpha(c) != 0)
                to[x] = c;
        }
    }
}
