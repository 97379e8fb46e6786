// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of one size, kept as runs of a colour a row and drawn by index.
#include "page/ImageSet.h"

#include "page/Palette.h"
#include "page/PngImage.h"

#include <QList>
#include <QRect>
#include <QResource>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// A run's first byte: its length less one in the low bits, and the top bit
// set where the page shows through (no colour byte follows then).
constexpr uchar ClearRun = 0x80;
constexpr uchar LengthBits = 0x7f;
constexpr int LongestRun = LengthBits + 1;

int RunLength(uchar first)
{
    return (first & LengthBits) + 1;
}

// How many pixels from row[0] on, at most longest, have row[0]'s index.
// Eight at a time while all eight match: most of a picture is long runs of
// the card's white or the figure's paper.
int SameFrom(const uchar *row, int longest)
{
    const uchar index = row[0];
    const quint64 eight = 0x0101010101010101ull * index;
    int length = 1;
    for (; length + 8 <= longest; length += 8) {
        quint64 next;
        std::memcpy(&next, row + length, sizeof next);
        if (const quint64 differ = next ^ eight) {
            // The first differing byte in memory is the lowest on a
            // little-endian machine, the highest on a big-endian one.
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                        : std::countl_zero(differ);
            return length + bit / 8;
        }
    }
    while (length < longest && row[length] == index)
        ++length;
    return length;
}

// A resource folder's names. QResource tells them to a subclass only; QDir
// would make a file's record of each, which cost as much at start-up as
// reading every picture's header.
class TResourceFolder : public QResource
{
public:
    using QResource::QResource;
    using QResource::children;
};

} // namespace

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
    QStringList names = TResourceFolder(folder).children();
    std::sort(names.begin(), names.end());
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
    TPicture added{QStringLiteral("added"), {}, {}, {}};
    Encode(added, picture);
    Pictures.push_back(std::move(added));
}

void TImageSet::Decode(TPicture &picture) const
{
    const QImage decoded = PngImage::FromBytes(picture.Encoded);
    if (decoded.size() != PictureSize)
        throw std::runtime_error("cannot read the picture " + picture.Resource.toStdString() + ": broken, or too large");
    Encode(picture, decoded);
    picture.Encoded.clear();
}

void TImageSet::Encode(TPicture &picture, const QImage &decoded) const
{
    const QImage indexed = Palette::ExactIndexed(decoded);
    if (indexed.isNull())
        throw std::invalid_argument("the picture " + picture.Resource.toStdString() + " has more than 256 colours");
    // Each entry of the picture's colour table as the palette's index; -1
    // where the page shows through. One bit of mask: an entry is clear or
    // opaque, nothing in between.
    std::array<short, 256> toPage{};
    const QList<QRgb> table = indexed.colorTable();
    for (int i = 0; i < int(table.size()); ++i) {
        const bool clear = Masked() && qAlpha(table[i]) < 128;
        const int entry = clear ? -1 : Palette::IndexOf(table[i]);
        if (!clear && entry < 0)
            throw std::invalid_argument("the picture " + picture.Resource.toStdString()
                                        + " has colours the page's palette lacks");
        toPage[static_cast<size_t>(i)] = static_cast<short>(entry);
    }

    std::vector<uchar> runs;
    std::vector<quint32> rowStart;
    const int width = indexed.width(), height = indexed.height(); // hoisted: neither is inline
    rowStart.reserve(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rowStart.push_back(static_cast<quint32>(runs.size()));
        const uchar *const row = indexed.constScanLine(y);
        for (int x = 0; x < width;) {
            // Runs of one index of the picture's own: cheap to find, and two
            // entries of one colour side by side are rare.
            const int length = SameFrom(row + x, std::min(LongestRun, width - x));
            const short entry = toPage[row[x]];
            if (entry < 0) {
                runs.push_back(static_cast<uchar>(ClearRun | (length - 1)));
            } else {
                runs.push_back(static_cast<uchar>(length - 1));
                runs.push_back(static_cast<uchar>(entry));
            }
            x += length;
        }
    }
    runs.shrink_to_fit(); // kept for the program's life: no spare room
    picture.Runs = std::move(runs);
    picture.RowStart = std::move(rowStart);
}

const TImageSet::TPicture &TImageSet::Decoded(int index) const
{
    TPicture &picture = Pictures.at(static_cast<size_t>(index));
    if (!picture.Decoded())
        Decode(picture);
    return picture;
}

QImage TImageSet::Picture(int index) const
{
    const TPicture &picture = Decoded(index);
    const QList<QRgb> &palette = Palette::Table();
    QImage shown(PictureSize, Masked() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    shown.fill(Qt::transparent);
    for (int y = 0; y < PictureSize.height(); ++y) {
        const uchar *run = picture.Runs.data() + picture.RowStart[static_cast<size_t>(y)];
        auto *to = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < PictureSize.width(); ++run) {
            const int length = RunLength(*run);
            if (!(*run & ClearRun))
                std::fill_n(to + x, length, palette[*++run]);
            x += length;
        }
    }
    return shown;
}

bool TImageSet::Prepare() const
{
    for (int i = 0; i < Count(); ++i)
        if (!Pictures[static_cast<size_t>(i)].Decoded()) {
            Decoded(i);
            return true;
        }
    return false;
}

void TImageSet::Prepare(int index) const
{
    if (index >= 0 && index < Count())
        Decoded(index);
}

void TImageSet::Draw(QImage &page, int index, QPoint at, int underneath) const
{
    if (index < 0 || index >= Count())
        return;
    const TPicture &picture = Decoded(index);
    const QRect area = QRect(at, PictureSize).intersected(page.rect());
    // An 8-bit page takes the palette's index, a 32-bit one its colour.
    const bool indexed = page.format() == QImage::Format_Indexed8;
    const QRgb *const colours = Palette::Table().constData();
    uchar *const bits = page.bits();
    const qsizetype stride = page.bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *run = picture.Runs.data() + picture.RowStart[static_cast<size_t>(y - at.y())];
        uchar *const row = bits + y * stride;
        // Runs left of the area are skipped, those across its edges cut.
        for (int x = at.x(); x <= area.right(); ++run) {
            const int length = RunLength(*run);
            const int first = std::max(x, area.left()), end = std::min(x + length, area.right() + 1);
            x += length;
            if (*run & ClearRun)
                continue;
            const uchar entry = *++run;
            if (first >= end || entry == underneath)
                continue;
            if (indexed)
                std::memset(row + first, entry, static_cast<size_t>(end - first));
            else
                std::fill(reinterpret_cast<QRgb *>(row) + first, reinterpret_cast<QRgb *>(row) + end, colours[entry]);
        }
    }
}
