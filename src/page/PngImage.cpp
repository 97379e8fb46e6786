// SPDX-License-Identifier: GPL-3.0-or-later
// Reads PNGs straight through libpng: palette PNGs as the build writes them,
// the program's own, on a lean path of their own, any other through libpng's
// simplified reader.
#include "page/PngImage.h"

#include <QResource>
#include <QtEndian>

#include <png.h>

#include <csetjmp>
#include <cstring>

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

// The bytes libpng reads a palette PNG from, front first.
struct TMemory
{
    const png_byte *At;
    size_t Left;
};

void ReadMemory(png_structp png, png_bytep to, size_t count)
{
    auto *memory = static_cast<TMemory *>(png_get_io_ptr(png));
    if (count > memory->Left)
        png_error(png, "the PNG ends early");
    std::memcpy(to, memory->At, count);
    memory->At += count;
    memory->Left -= count;
}

// A failure is told by a null image; libpng's words for it would only be
// noise on the terminal.
void Fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

// libpng's reading state for one palette PNG, freed on every way out.
class TPaletteRead
{
public:
    explicit TPaletteRead(const QByteArray &bytes)
        : Memory{reinterpret_cast<const png_byte *>(bytes.constData()), static_cast<size_t>(bytes.size())}
    {
        Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
        if (Png)
            Info = png_create_info_struct(Png);
        if (Info)
            png_set_read_fn(Png, &Memory, ReadMemory);
    }
    ~TPaletteRead() { png_destroy_read_struct(&Png, &Info, nullptr); }
    TPaletteRead(const TPaletteRead &) = delete;
    TPaletteRead &operator=(const TPaletteRead &) = delete;

    TMemory Memory;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
};

// The two steps libpng may jump out of, each false where it failed. Nothing
// with a destructor lives in them, so that the jump skips none.

bool ReadHeader(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Every chunk's CRC is checked, which tells a damaged picture. zlib's
    // Adler-32 sum over the inflated pixels checks the same bytes again
    // and cost a fifth of the decoding; libpng 1.6.48 also tests every
    // pixel's index against the palette, as costly, for the build's own
    // pictures. An index past the palette is drawn black.
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON); // where libpng was built to allow it
#endif
#ifdef PNG_CHECK_FOR_INVALID_INDEX_SUPPORTED
    png_set_check_for_invalid_index(png, 0);
#endif
    png_read_info(png, info);
    return true;
}

bool ReadPixels(png_structp png, uchar *bits, qsizetype bytesPerLine, int height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (int y = 0; y < height; ++y)
        png_read_row(png, bits + y * bytesPerLine, nullptr);
    return true;
}

QImage PaletteFromBytes(const QByteArray &bytes)
{
    TPaletteRead read(bytes);
    if (!read.Info || !ReadHeader(read.Png, read.Info))
        return {};
    png_colorp entries = nullptr;
    int count = 0;
    if (!png_get_PLTE(read.Png, read.Info, &entries, &count))
        return {};
    png_bytep alpha = nullptr;
    int alphas = 0;
    png_get_tRNS(read.Png, read.Info, &alpha, &alphas, nullptr);
    QList<QRgb> table(count);
    for (int i = 0; i < count; ++i)
        table[i] = qRgba(entries[i].red, entries[i].green, entries[i].blue, i < alphas ? alpha[i] : 255);

    const int width = static_cast<int>(png_get_image_width(read.Png, read.Info));
    const int height = static_cast<int>(png_get_image_height(read.Png, read.Info));
    QImage indexed(width, height, QImage::Format_Indexed8);
    if (indexed.isNull() || !ReadPixels(read.Png, indexed.bits(), indexed.bytesPerLine(), height))
        return {};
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
