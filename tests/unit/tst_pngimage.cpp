// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding PNGs whole, with each of the format's filters, and broken, cut
// short or too large for memory: each of those gives a null image, and what
// the decode took for it is given back. The PNGs are put together here,
// chunk by chunk, as the PNG format lays them out.
#include "page/PngImage.h"

#include <QTest>

#include <cstdlib>

#include <malloc.h>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reports an allocation it cannot make and stops the
// program, where the C library returns null; null is what these tests are
// about. A picture's pixels past 4 GiB are refused at once, whatever the
// machine. LeakSanitizer reports at exit what a decode did not give back.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=4096";
}
#endif

namespace {

// libpng refuses a header of more than a million columns or rows; a million
// of each is a picture of 10^12 pixels.
constexpr quint32 Huge = 1000000;
constexpr int Decodes = 2000;
constexpr qint64 AllowedGrowth = 64 * 1024; // bytes, after all the decodes

enum class TKind { Palette, ClearPalette, Colour };

quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray BigEndian(quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

QByteArray Chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    return BigEndian(static_cast<quint32>(data.size())) + typed + BigEndian(Crc32(typed));
}

// A PNG whose header says width x height; its pixel data are rows of one
// colour for a picture of rows x width, which for a whole picture is height.
// A clear palette gives that colour no alpha.
QByteArray Png(TKind kind, quint32 width, quint32 height, quint32 rows)
{
    const bool palette = kind != TKind::Colour;
    QByteArray header = BigEndian(width) + BigEndian(height);
    header += char(8);                 // bits per sample
    header += char(palette ? 3 : 6);   // indexed, or red, green, blue and alpha
    header += QByteArray(3, '\0');     // deflate, adaptive filters, not interlaced
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header);
    if (palette)
        png += Chunk("PLTE", QByteArray("\x20\x60\xa0\xff\xff\xff", 6));
    if (kind == TKind::ClearPalette)
        png += Chunk("tRNS", QByteArray(1, '\0'));
    const QByteArray row = QByteArray(1, '\0') // no filter
                           + (palette ? QByteArray(int(width), '\0') : QByteArray("\x20\x60\xa0\xff", 4).repeated(int(width)));
    // qCompress puts the length before a zlib stream, which is what IDAT holds.
    png += Chunk("IDAT", qCompress(row.repeated(int(rows))).mid(4));
    return png + Chunk("IEND", {});
}

// A 4 x 3 picture on a palette of four entries, whose neighbours differ so
// that each filter predicts pixels from each of them; at the last pixel of
// the middle row, Paeth's tie between above and above-left goes to above.
constexpr uchar Pattern[3][4] = {{1, 0, 2, 0}, {2, 1, 3, 1}, {0, 3, 3, 2}};

// The byte a PNG filter of that type writes for the pixel at x of row y of
// Pattern, from its neighbours to the left, above and above-left (zero off
// the picture). A filter the format does not have writes the pixel as it is.
uchar Filtered(int filter, int y, int x)
{
    const int a = x > 0 ? Pattern[y][x - 1] : 0, b = y > 0 ? Pattern[y - 1][x] : 0;
    const int c = x > 0 && y > 0 ? Pattern[y - 1][x - 1] : 0;
    int predicted = 0;
    if (filter == 1)
        predicted = a;
    else if (filter == 2)
        predicted = b;
    else if (filter == 3)
        predicted = (a + b) / 2;
    else if (filter == 4) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }
    return uchar(Pattern[y][x] - predicted);
}

// Pattern as a palette PNG, every row written with filter, its zlib stream
// cut into pixel chunks of at most piece bytes.
QByteArray PatternPng(int filter, int piece = 1 << 20)
{
    QByteArray header = BigEndian(4) + BigEndian(3) + char(8) + char(3) + QByteArray(3, '\0');
    QByteArray rows;
    for (int y = 0; y < 3; ++y) {
        rows += char(filter);
        for (int x = 0; x < 4; ++x)
            rows += char(Filtered(filter, y, x));
    }
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header)
                     + Chunk("PLTE", QByteArray("\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff", 12));
    const QByteArray stream = qCompress(rows).mid(4);
    for (int at = 0; at < stream.size(); at += piece)
        png += Chunk("IDAT", stream.mid(at, piece));
    return png + Chunk("IEND", {});
}

// Where the palette's chunk of PatternPng lies: after the signature and
// the header's chunk, twelve bytes and four entries of three.
constexpr int PaletteAt = 8 + 12 + 13, PaletteLength = 12 + 4 * 3;

// png with the byte at offset flipped, as in a damaged download: a chunk's
// CRC no longer matches it.
QByteArray Damaged(QByteArray png, int offset)
{
    png[offset] = char(png[offset] ^ 0xff);
    return png;
}

// Memory the C library has handed out and not had back, in bytes.
qint64 InUse()
{
    return static_cast<qint64>(mallinfo2().uordblks);
}

// Without the sanitizers: whatever the kernel's overcommit policy, no
// allocation of a huge picture's pixels can succeed while this stands.
class TAddressSpaceLimit
{
public:
    TAddressSpaceLimit()
    {
#if !defined(__SANITIZE_ADDRESS__)
        ::getrlimit(RLIMIT_AS, &Before);
        rlimit limited = Before;
        limited.rlim_cur = 64ull << 30; // far above what this test uses, far below 10^12
        ::setrlimit(RLIMIT_AS, &limited);
#endif
    }
    ~TAddressSpaceLimit()
    {
#if !defined(__SANITIZE_ADDRESS__)
        ::setrlimit(RLIMIT_AS, &Before);
#endif
    }
    TAddressSpaceLimit(const TAddressSpaceLimit &) = delete;
    TAddressSpaceLimit &operator=(const TAddressSpaceLimit &) = delete;

private:
    rlimit Before = {};
};

} // namespace

class TestPngImage : public QObject
{
    Q_OBJECT

private slots:
    // Guards against the PNGs put together here being broken in more ways
    // than the one each case means: whole, they decode to what they hold.
    void whole_data();
    void whole();

    // Guards against a row read with the wrong filter undone, or a
    // picture whose pixels come in several chunks cut short: each pixel
    // comes out as the picture holds it, as Qt's own reader reads it too.
    void filters_data();
    void filters();

    // Guards against pictures refused, or taken at a wrong size, before
    // they are decoded: the size is read from the header alone.
    void sizeOf_data();
    void sizeOf();

    // Guards against a broken or too large PNG taken for a picture, or
    // crashing the decoder.
    void unreadable_data();
    void unreadable();

    // Guards against what a decode holds (zlib's or libpng's) left behind
    // when the picture's pixels cannot be had: a start that runs out of
    // memory must not leak on its way to saying so.
    void failedDecodesGiveMemoryBack_data();
    void failedDecodesGiveMemoryBack();
};

void TestPngImage::whole_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QRgb>("pixel");
    QTest::newRow("palette") << Png(TKind::Palette, 5, 3, 3) << QImage::Format_Indexed8 << qRgb(0x20, 0x60, 0xa0);
    QTest::newRow("palette with a clear entry")
        << Png(TKind::ClearPalette, 5, 3, 3) << QImage::Format_Indexed8 << qRgba(0x20, 0x60, 0xa0, 0);
    QTest::newRow("colour") << Png(TKind::Colour, 5, 3, 3) << QImage::Format_ARGB32 << qRgb(0x20, 0x60, 0xa0);
}

void TestPngImage::whole()
{
    QFETCH(QByteArray, png);
    QFETCH(QImage::Format, format);
    QFETCH(QRgb, pixel);
    const QImage image = PngImage::FromBytes(png);
    QCOMPARE(image.format(), format);
    QCOMPARE(image.size(), QSize(5, 3));
    QCOMPARE(image.pixel(4, 2), pixel);
}

void TestPngImage::filters_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::newRow("none") << PatternPng(0);
    QTest::newRow("sub") << PatternPng(1);
    QTest::newRow("up") << PatternPng(2);
    QTest::newRow("average") << PatternPng(3);
    QTest::newRow("Paeth") << PatternPng(4);
    QTest::newRow("Paeth, its pixels in chunks of 5 bytes") << PatternPng(4, 5);
}

void TestPngImage::filters()
{
    QFETCH(QByteArray, png);
    const QImage image = PngImage::FromBytes(png);
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(image.size(), QSize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            QCOMPARE(image.pixelIndex(x, y), int(Pattern[y][x]));
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
             QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32));
}

void TestPngImage::sizeOf_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QSize>("size");
    QTest::newRow("whole") << Png(TKind::Palette, 5, 3, 3) << QSize(5, 3);
    QTest::newRow("its header alone") << Png(TKind::Palette, 7, 2, 2).left(33) << QSize(7, 2);
    QTest::newRow("not a PNG") << QByteArray("GIF89a, or any other file that is no PNG") << QSize();
    QTest::newRow("nothing") << QByteArray() << QSize();
    QTest::newRow("cut short in its header") << Png(TKind::Palette, 5, 3, 3).left(20) << QSize();
    QTest::newRow("no columns") << Png(TKind::Palette, 0, 3, 3) << QSize();
    QTest::newRow("more than a million rows") << Png(TKind::Palette, 5, Huge + 1, 1) << QSize();
}

void TestPngImage::sizeOf()
{
    QFETCH(QByteArray, png);
    QFETCH(QSize, size);
    QCOMPARE(PngImage::SizeOf(png), size);
}

void TestPngImage::unreadable_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::newRow("not a PNG") << QByteArray("GIF89a, or any other file that is no PNG");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("cut short in its header") << Png(TKind::Palette, 5, 3, 3).left(20);
    QTest::newRow("palette, cut short in its pixels") << Png(TKind::Palette, 5, 3, 3).chopped(20);
    QTest::newRow("palette, fewer rows than it says") << Png(TKind::Palette, 5, 3, 1);
    // The header's CRC follows its 13 bytes; the pixels, past the palette's
    // chunk, begin with two bytes of zlib's header.
    QTest::newRow("palette, damaged in its header's CRC") << Damaged(Png(TKind::Palette, 5, 3, 3), 8 + 8 + 13);
    QTest::newRow("palette, damaged in its pixels") << Damaged(Png(TKind::Palette, 5, 3, 3), 33 + 18 + 8 + 2);
    QTest::newRow("palette, a filter the format does not have") << PatternPng(5);
    QTest::newRow("palette, without its palette") << PatternPng(0).remove(PaletteAt, PaletteLength);
    QTest::newRow("palette, its palette after its pixels")
        << PatternPng(0).remove(PaletteAt, PaletteLength).chopped(12) + PatternPng(0).mid(PaletteAt, PaletteLength)
               + Chunk("IEND", {});
    QTest::newRow("palette, a critical chunk of an unknown kind")
        << PatternPng(0).insert(PaletteAt, Chunk("QRST", QByteArray(4, '\0')));
    QTest::newRow("colour, fewer rows than it says") << Png(TKind::Colour, 5, 3, 1);
    QTest::newRow("palette, too large for memory") << Png(TKind::Palette, Huge, Huge, 1);
    QTest::newRow("colour, too large for memory") << Png(TKind::Colour, Huge, Huge, 1);
}

void TestPngImage::unreadable()
{
    QFETCH(QByteArray, png);
    const TAddressSpaceLimit limit;
    QVERIFY(PngImage::FromBytes(png).isNull());
}

void TestPngImage::failedDecodesGiveMemoryBack_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::newRow("palette") << Png(TKind::Palette, Huge, Huge, 1);
    QTest::newRow("colour") << Png(TKind::Colour, Huge, Huge, 1);
    QTest::newRow("fewer rows than it says") << Png(TKind::Palette, 5, 3, 1);
}

void TestPngImage::failedDecodesGiveMemoryBack()
{
    QFETCH(QByteArray, png);
    const TAddressSpaceLimit limit;
    PngImage::FromBytes(png); // whatever is made once and kept comes before the count
    const qint64 before = InUse();
    for (int n = 0; n < Decodes; ++n)
        QVERIFY(PngImage::FromBytes(png).isNull());
    // Under AddressSanitizer the C library's count stands still, and
    // LeakSanitizer names the leak at exit instead.
    const qint64 growth = InUse() - before;
    QVERIFY2(growth < AllowedGrowth, qPrintable(QStringLiteral("%1 bytes more in use after %2 decodes")
                                                     .arg(growth)
                                                     .arg(Decodes)));
}

QTEST_APPLESS_MAIN(TestPngImage)

#include "tst_pngimage.moc"
