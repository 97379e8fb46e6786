// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PngImage.h"

#include <QResource>

#include <png.h>

namespace PngImage {

namespace {

// What libpng holds for a decode is freed on every way out of it, an image
// that cannot be had (no memory for its pixels) among them. Freeing twice,
// or after libpng has freed it, is allowed.
class TPngRead
{
public:
    TPngRead() { Png.version = PNG_IMAGE_VERSION; }
    ~TPngRead() { png_image_free(&Png); }
    TPngRead(const TPngRead &) = delete;
    TPngRead &operator=(const TPngRead &) = delete;

    png_image Png = {};
};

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
    TPngRead read;
    if (!png_image_begin_read_from_memory(&read.Png, bytes.constData(), static_cast<size_t>(bytes.size())))
        return {};
    return {static_cast<int>(read.Png.width), static_cast<int>(read.Png.height)};
}

QImage FromBytes(const QByteArray &bytes)
{
    TPngRead read;
    png_image &png = read.Png;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), static_cast<size_t>(bytes.size())))
        return {};
    // Bytes B, G, R, A in memory are one 0xAARRGGBB word on a little-endian
    // machine, which is QImage's ARGB32; big-endian machines want A, R, G, B.
    constexpr png_uint_32 Argb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    const int width = static_cast<int>(png.width), height = static_cast<int>(png.height);

    if (png.format & PNG_FORMAT_FLAG_COLORMAP) {
        // Our pictures are palette PNGs: take the indices as they are, much
        // cheaper than libpng's general conversion to 32 bits.
        png.format = Argb32 | PNG_FORMAT_FLAG_COLORMAP;
        QImage indexed(width, height, QImage::Format_Indexed8);
        QList<QRgb> table(static_cast<qsizetype>(PNG_IMAGE_MAXIMUM_COLORMAP_COMPONENTS(png.format) / 4 + 1));
        if (indexed.isNull()
            || !png_image_finish_read(&png, nullptr, indexed.bits(), static_cast<png_int_32>(indexed.bytesPerLine()),
                                      table.data()))
            return {};
        table.resize(static_cast<qsizetype>(png.colormap_entries));
        indexed.setColorTable(table);
        return indexed;
    }

    png.format = Argb32;
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()
        || !png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr))
        return {};
    return image;
}

} // namespace PngImage
