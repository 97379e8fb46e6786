// SPDX-License-Identifier: GPL-3.0-or-later
// Reads PNGs: palette PNGs as the art is made, the program's own, by
// walking their chunks and inflating their pixels through zlib; any other
// through libpng's simplified reader.
#include "page/PngImage.h"

#include <QResource>
#include <QtEndian>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace PngImage {

namespace {

constexpr int HeaderEnd = 8 + 8 + 13; // the signature, IHDR's length and type, its data

// Whether the header is that of the program's own pictures: a palette, one
// byte a pixel, not interlaced.
bool Lean(const uchar *data)
{
    const uchar depth = data[24], colourType = data[25], interlace = data[28];
    return depth == 8 && colourType == PNG_COLOR_TYPE_PALETTE && interlace == PNG_INTERLACE_NONE;
}

// What libpng holds for a simplified decode is freed on every way out of it,
// an image that cannot be had (no memory for its pixels) among them.
// Freeing twice, or after libpng has freed it, is allowed.
class TPngImage
{
public:
    TPngImage() { Png.version = PNG_IMAGE_VERSION; }
    ~TPngImage() { png_image_free(&Png); }
    TPngImage(const TPngImage &) = delete;
    TPngImage &operator=(const TPngImage &) = delete;

    png_image Png = {};
};

QImage ColourFromBytes(const QByteArray &bytes)
{
    TPngImage read;
    png_image &png = read.Png;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), static_cast<size_t>(bytes.size())))
        return {};
    // Bytes B, G, R, A in memory are one 0xAARRGGBB word on a little-endian
    // machine, which is QImage's ARGB32; big-endian machines want A, R, G, B.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
    if (image.isNull()
        || !png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr))
        return {};
    return image;
}

// zlib's state for one stream, freed on every way out.
class TInflate
{
public:
    TInflate() { Ready = inflateInit(&Stream) == Z_OK; }
    ~TInflate()
    {
        if (Ready)
            inflateEnd(&Stream);
    }
    TInflate(const TInflate &) = delete;
    TInflate &operator=(const TInflate &) = delete;

    z_stream Stream = {};
    bool Ready = false;
};

// Undoes the filter a palette PNG's row was written with (one byte a pixel),
// from row's filtered bytes into out, above the row before it, prior (null
// for the first row). False for a filter the format does not have.
bool Unfilter(uchar filter, const uchar *row, const uchar *prior, uchar *out, int width)
{
    switch (filter) {
    case 0: // none
        std::memcpy(out, row, static_cast<size_t>(width));
        return true;
    case 1: // sub: the byte to the left
        for (int x = 0; x < width; ++x)
            out[x] = uchar(row[x] + (x > 0 ? out[x - 1] : 0));
        return true;
    case 2: // up: the byte above
        for (int x = 0; x < width; ++x)
            out[x] = uchar(row[x] + (prior ? prior[x] : 0));
        return true;
    case 3: // average of the two
        for (int x = 0; x < width; ++x)
            out[x] = uchar(row[x] + ((x > 0 ? out[x - 1] : 0) + (prior ? prior[x] : 0)) / 2);
        return true;
    case 4: // Paeth: whichever of left, above and above-left is nearest to left + above - above-left
        for (int x = 0; x < width; ++x) {
            const int a = x > 0 ? out[x - 1] : 0, b = prior ? prior[x] : 0, c = x > 0 && prior ? prior[x - 1] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            out[x] = uchar(row[x] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
        return true;
    default:
        return false;
    }
}

// Feeds one chunk of a palette PNG's pixels to zlib, which inflates them
// into rows past the inflated bytes there already (counted here: zlib's own
// count is 32 bits on Windows). False where the stream is broken; whatever
// follows the last row is left unread, as libpng leaves it.
bool InflateChunk(z_stream &stream, const uchar *body, quint32 length, uchar *rows, size_t size, size_t &inflated)
{
    stream.next_in = const_cast<uchar *>(body);
    stream.avail_in = length;
    while (stream.avail_in > 0 && inflated < size) {
        stream.next_out = rows + inflated;
        stream.avail_out = static_cast<uInt>(std::min<size_t>(size - inflated, UINT_MAX));
        const int result = inflate(&stream, Z_NO_FLUSH);
        inflated = static_cast<size_t>(stream.next_out - rows);
        if (result == Z_STREAM_END)
            return true;
        if (result != Z_OK)
            return false;
    }
    return true;
}

// A palette PNG, one byte a pixel, not interlaced: its chunks walked here
// and its pixels inflated in one go. libpng inflates a row at a time, and
// zlib takes its fast path only where 258 bytes or more of output are
// free: never for the rows of a card at a zoom of 1 or 2, where that slow
// path cost two thirds of decoding a card. Every chunk's CRC is checked,
// which tells a damaged picture; zlib's Adler-32 sum over the inflated
// pixels would check the same bytes again, and is skipped. An index past
// the palette is drawn black.
QImage PaletteFromBytes(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    if (data[26] != 0 || data[27] != 0) // deflate, and the five filters: the only methods there are
        return {};
    const QSize pictureSize = SizeOf(bytes);
    const int width = pictureSize.width(), height = pictureSize.height();
    QImage indexed(width, height, QImage::Format_Indexed8);
    if (indexed.isNull())
        return {};
    // Each row is its filter's byte, then its pixels: never more than twice
    // the image's own bytes, which could be had. Left as they come: every
    // byte is inflated into before it is read.
    const size_t rowsSize = static_cast<size_t>(height) * static_cast<size_t>(width + 1);
    std::unique_ptr<uchar[]> rows;
    try {
        rows = std::make_unique_for_overwrite<uchar[]>(rowsSize);
    } catch (const std::bad_alloc &) {
        return {};
    }
    TInflate zlib;
    if (!zlib.Ready)
        return {};
    inflateValidate(&zlib.Stream, 0);
    size_t inflated = 0;

    QList<QRgb> table;
    bool pixelsBegun = false, pixelsEnded = false;
    for (size_t at = 8;;) {
        // Length, type, data, and a CRC over type and data.
        if (size - at < 12)
            return {};
        const quint32 length = qFromBigEndian<quint32>(data + at);
        if (length > 0x7fffffffu || size - at - 12 < length)
            return {};
        const uchar *type = data + at + 4, *body = type + 4;
        if (crc32(0, type, length + 4) != qFromBigEndian<quint32>(body + length))
            return {};
        const bool first = at == 8, pixels = std::memcmp(type, "IDAT", 4) == 0;
        pixelsEnded = pixelsEnded || (pixelsBegun && !pixels); // the pixels' chunks follow one another
        at += 12 + length;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        if (std::memcmp(type, "PLTE", 4) == 0) {
            if (!table.isEmpty() || pixelsBegun || length == 0 || length % 3 != 0 || length > 256 * 3)
                return {};
            for (quint32 i = 0; i < length; i += 3)
                table.append(qRgb(body[i], body[i + 1], body[i + 2]));
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (table.isEmpty() || pixelsBegun || length > quint32(table.size()))
                return {};
            for (quint32 i = 0; i < length; ++i)
                table[i] = qRgba(qRed(table[i]), qGreen(table[i]), qBlue(table[i]), body[i]);
        } else if (pixels) {
            if (table.isEmpty() || pixelsEnded || !InflateChunk(zlib.Stream, body, length, rows.get(), rowsSize, inflated))
                return {};
            pixelsBegun = true;
        } else if (std::memcmp(type, "IHDR", 4) == 0 ? !first : !(type[0] & 0x20)) {
            return {}; // a second header, or a critical chunk this reader does not know
        }
    }
    if (inflated < rowsSize)
        return {};

    for (int y = 0; y < height; ++y) {
        const uchar *row = rows.get() + static_cast<size_t>(y) * static_cast<size_t>(width + 1);
        if (!Unfilter(row[0], row + 1, y > 0 ? indexed.constScanLine(y - 1) : nullptr, indexed.scanLine(y), width))
            return {};
    }
    indexed.setColorTable(table);
    return indexed;
}

} // namespace

QByteArray ResourceBytes(const QString &name)
{
    const QResource resource(name);
    if (!resource.isValid())
        return {};
    return resource.uncompressedData(); // no copy unless rcc compressed it
}

QImage FromResource(const QString &name)
{
    const QByteArray bytes = ResourceBytes(name);
    return bytes.isEmpty() ? QImage() : FromBytes(bytes);
}

QSize SizeOf(const QByteArray &bytes)
{
    // The header is the first chunk, at a fixed place: no need of libpng.
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    if (bytes.size() < HeaderEnd || png_sig_cmp(data, 0, 8) != 0
        || qFromBigEndian<quint32>(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return {};
    const quint32 width = qFromBigEndian<quint32>(data + 16), height = qFromBigEndian<quint32>(data + 20);
    if (width == 0 || height == 0 || width > PNG_USER_WIDTH_MAX || height > PNG_USER_HEIGHT_MAX)
        return {};
    return {static_cast<int>(width), static_cast<int>(height)};
}

QImage FromBytes(const QByteArray &bytes)
{
    if (SizeOf(bytes).isEmpty())
        return {};
    return Lean(reinterpret_cast<const uchar *>(bytes.constData())) ? PaletteFromBytes(bytes) : ColourFromBytes(bytes);
}

} // namespace PngImage
