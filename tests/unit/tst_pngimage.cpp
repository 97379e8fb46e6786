// SPDX-License-Identifier: GPL-3.0-or-later
// The image set's pictures from their PNG files: read, decoded once into the
// page's palette, drawn by index; and refused, with a word why, where a file
// is no PNG, is cut short, is of another size than the set's, holds a
// colour the palette lacks or is too large for memory. Whole pictures are
// written here by Qt's own PNG writer; broken ones are put together chunk by
// chunk, as the PNG format lays them out.
#include "PageImage.h"
#include "page/ImageSet.h"
#include "page/Palette.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <list>
#include <stdexcept>

#include <malloc.h>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reports an allocation it cannot make and stops the
// program, where the C library returns null; a refusal is what these tests
// are about. A picture's pixels past 4 GiB are refused at once, whatever the
// machine. LeakSanitizer reports at exit what a decode did not give back.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=4096";
}
#endif

Q_DECLARE_METATYPE(TImageSet::TTransparency)

namespace {

// A million columns and rows: a picture of 10^12 pixels.
constexpr quint32 Huge = 1000000;
constexpr int Decodes = 2000;
constexpr qint64 AllowedGrowth = 64 * 1024; // bytes, after all the decodes

const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255), White = qRgb(255, 255, 255), Green = qRgb(0, 128, 0);

// Files for a set: the set keeps no copy of their bytes, so they live here
// for as long as the test's sets do.
class TFiles
{
public:
    std::vector<TEncodedPicture> Pictures(const std::vector<QByteArray> &files)
    {
        std::vector<TEncodedPicture> out;
        for (const QByteArray &file : files) {
            const QByteArray &kept = Kept.emplace_back(file);
            out.push_back({"picture " + std::to_string(out.size()),
                           {reinterpret_cast<const std::uint8_t *>(kept.constData()), size_t(kept.size())}});
        }
        return out;
    }

private:
    std::list<QByteArray> Kept;
};

QByteArray SavedPng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        qFatal("Qt could not write a PNG");
    return bytes;
}

// A picture of size filled with colour, written as a PNG.
QByteArray Filled(QSize size, QRgb colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return SavedPng(image);
}

// A 6 x 4 picture of four palette colours, its top-left corner clear and
// the pixel right of it just under half opaque, the one below just at half.
QImage Corners()
{
    QImage image(6, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, (x + y) % 3 == 0 ? Red : (x + y) % 3 == 1 ? Blue : y == 3 ? Green : White);
    image.setPixel(0, 0, qRgba(255, 0, 0, 0));
    image.setPixel(1, 0, qRgba(0, 0, 255, 127));
    image.setPixel(0, 1, qRgba(0, 0, 255, 128));
    return image;
}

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

// A palette PNG of one colour (white, on the page's palette) whose header
// says width x height; its pixel data are rows for a picture of rows x
// width, which for a whole picture is height.
QByteArray RawPng(quint32 width, quint32 height, quint32 rows)
{
    QByteArray header = BigEndian(width) + BigEndian(height);
    header += char(8);             // bits per sample
    header += char(3);             // indexed
    header += QByteArray(3, '\0'); // deflate, adaptive filters, not interlaced
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header);
    png += Chunk("PLTE", QByteArray("\xff\xff\xff", 3));
    const QByteArray row = QByteArray(1, '\0') + QByteArray(int(width), '\0'); // no filter, entry 0
    // qCompress puts the length before a zlib stream, which is what IDAT holds.
    png += Chunk("IDAT", qCompress(row.repeated(int(rows))).mid(4));
    return png + Chunk("IEND", {});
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

// A page of size, white, as the set draws onto one.
std::vector<std::uint8_t> WhitePage(TSize size)
{
    return std::vector<std::uint8_t>(size_t(size.Width * size.Height), std::uint8_t(Palette::IndexOf(White)));
}

} // namespace

class TestPngImage : public QObject
{
    Q_OBJECT

private slots:
    // Guards against a picture whose pixels come out other than its PNG
    // holds them, in any of the PNG layouts Qt writes (palette, grey, RGB,
    // RGBA): each pixel is the palette entry of its colour.
    void decodesToPaletteIndices_data();
    void decodesToPaletteIndices();
    // Guards against a mask that keeps a pixel under half opaque, drops one
    // at half or more, or an opaque set that shows any pixel clear.
    void transparency_data();
    void transparency();
    // Guards against a set that decodes every picture as it loads (a start
    // that does the work of twelve cards for six), or a picture decoded
    // again each time it is drawn.
    void decodedOnceWhenFirstNeeded();
    // Guards against a file that is no PNG, or whose header is cut short or
    // out of bounds, taken into a set: a broken build must stop the load,
    // and leave the set as it was.
    void refusedAtLoad_data();
    void refusedAtLoad();
    // Guards against a picture of another size than the set's taken into it.
    void refusedForAnotherSize();
    // Guards against a picture whose pixels cannot be had (cut short, too
    // few rows, a colour the palette lacks) drawn as if whole: its decode
    // fails with a word why, and it stays undecoded.
    void refusedAtDecode_data();
    void refusedAtDecode();
    // Guards against what a failed decode holds (zlib's or stb_image's)
    // left behind: a start that runs out of memory must not leak on its way
    // to saying so.
    void failedDecodesGiveMemoryBack_data();
    void failedDecodesGiveMemoryBack();
    // Guards against a set that draws past its end, ignores its mask, or
    // draws a picture a pixel off.
    void drawing();
    // Guards against a picture drawn a pixel off, with a long run of one
    // colour cut short or spilled over, or not cut where it hangs over an
    // edge of the page.
    void clipping_data();
    void clipping();
};

void TestPngImage::decodesToPaletteIndices_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("ARGB32, written as RGBA") << QImage::Format_ARGB32;
    QTest::newRow("RGB32, written as RGB") << QImage::Format_RGB32;
    QTest::newRow("Indexed8, written with a palette") << QImage::Format_Indexed8;
    QTest::newRow("Grayscale8, written as grey") << QImage::Format_Grayscale8;
}

void TestPngImage::decodesToPaletteIndices()
{
    QFETCH(QImage::Format, format);
    // Colours every layout can hold: greys for a grey picture.
    const bool grey = format == QImage::Format_Grayscale8;
    const QRgb colours[] = {grey ? qRgb(0, 0, 0) : Red, grey ? qRgb(128, 128, 128) : Blue, White,
                            grey ? qRgb(192, 192, 192) : Green};
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, y, colours[(x * 3 + y) % 4]);
    const QImage written = image.convertToFormat(format);
    TFiles files;
    TImageSet set(TImageSet::TTransparency::Opaque);
    set.Load(files.Pictures({SavedPng(written)}));
    QCOMPARE(set.Count(), 1);
    QCOMPARE(set.Size(), (TSize{7, 5}));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            QCOMPARE(set.PixelAt(0, x, y), Palette::IndexOf(image.pixel(x, y)));
}

void TestPngImage::transparency_data()
{
    QTest::addColumn<TImageSet::TTransparency>("transparency");
    QTest::newRow("masked") << TImageSet::TTransparency::Masked;
    QTest::newRow("opaque") << TImageSet::TTransparency::Opaque;
}

void TestPngImage::transparency()
{
    QFETCH(TImageSet::TTransparency, transparency);
    const QImage image = Corners();
    TFiles files;
    TImageSet set(transparency);
    set.Load(files.Pictures({SavedPng(image)}));
    const bool masked = transparency == TImageSet::TTransparency::Masked;
    QCOMPARE(set.Masked(), masked);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (masked && qAlpha(c) < 128)
                QCOMPARE(set.PixelAt(0, x, y), -1);
            else if (qAlpha(c) != 0) // the colour of a clear pixel is the writer's to choose
                QCOMPARE(set.PixelAt(0, x, y), Palette::IndexOf(c));
            else
                QVERIFY(set.PixelAt(0, x, y) >= 0);
        }
}

void TestPngImage::decodedOnceWhenFirstNeeded()
{
    TFiles files;
    TImageSet set(TImageSet::TTransparency::Masked);
    set.Load(files.Pictures({Filled({3, 2}, Red), Filled({3, 2}, Blue), Filled({3, 2}, Green)}));
    QCOMPARE(set.Count(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!set.Decoded(i));
    std::vector<std::uint8_t> page = WhitePage({5, 5});
    set.Draw(page.data(), 5, {5, 5}, 1, {0, 0});
    QVERIFY(!set.Decoded(0));
    QVERIFY(set.Decoded(1));
    QVERIFY(!set.Decoded(2));
    QCOMPARE(int(page[0]), Palette::IndexOf(Blue));
    set.Prepare(2);
    QVERIFY(set.Decoded(2));
    QVERIFY(!set.Decoded(0));
    // Out of range: nothing to prepare, nothing decoded.
    set.Prepare(3);
    set.Prepare(-1);
    QVERIFY(!set.Decoded(3));
    QVERIFY(!set.Decoded(-1));
}

void TestPngImage::refusedAtLoad_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("not a PNG") << QByteArray("GIF89a, or any other file that is no PNG");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("cut short in its header") << RawPng(5, 3, 3).left(20);
    QTest::newRow("no columns") << RawPng(0, 3, 3);
    QTest::newRow("more rows than any picture has") << RawPng(5, (1u << 24) + 1, 1);
    QTest::newRow("too large for memory") << RawPng(Huge, Huge, 1);
}

void TestPngImage::refusedAtLoad()
{
    QFETCH(QByteArray, file);
    const TAddressSpaceLimit limit;
    TFiles files;
    TImageSet set(TImageSet::TTransparency::Masked);
    set.Load(files.Pictures({Filled({4, 4}, Red)}));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, set.Load(files.Pictures({Filled({4, 4}, Blue), file})));
    // The set holds what it held: the one red picture.
    QCOMPARE(set.Count(), 1);
    QCOMPARE(set.Size(), (TSize{4, 4}));
    QCOMPARE(set.PixelAt(0, 2, 2), Palette::IndexOf(Red));
}

void TestPngImage::refusedForAnotherSize()
{
    TFiles files;
    TImageSet set(TImageSet::TTransparency::Opaque);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             set.Load(files.Pictures({Filled({4, 4}, Red), Filled({4, 5}, Red)})));
    QCOMPARE(set.Count(), 0);
    QVERIFY(set.Size().Empty());
    // Nothing at all is no set either.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, set.Load({}));
}

void TestPngImage::refusedAtDecode_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("why"); // what the failure says
    QTest::newRow("cut short in its pixels") << RawPng(5, 3, 3).chopped(20) << QStringLiteral("cannot read");
    QTest::newRow("fewer rows than it says") << RawPng(5, 3, 1) << QStringLiteral("cannot read");
    QTest::newRow("a colour off the palette")
        << Filled({5, 3}, qRgb(250, 250, 250)) << QStringLiteral("the page's palette lacks");
    QTest::newRow("a colour off the palette, half clear")
        << Filled({5, 3}, qRgba(1, 2, 3, 200)) << QStringLiteral("the page's palette lacks");
}

void TestPngImage::refusedAtDecode()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, why);
    TFiles files;
    TImageSet set(TImageSet::TTransparency::Masked);
    set.Load(files.Pictures({file}));
    QCOMPARE(set.Size(), (TSize{5, 3}));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            set.Prepare(0);
            QFAIL("the picture was decoded");
        } catch (const std::runtime_error &failure) {
            QVERIFY2(QString::fromUtf8(failure.what()).contains(why), failure.what());
            QVERIFY2(QString::fromUtf8(failure.what()).contains(QStringLiteral("picture 0")), failure.what());
        }
        QVERIFY(!set.Decoded(0));
    }
    std::vector<std::uint8_t> page = WhitePage({5, 3});
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, set.Draw(page.data(), 5, {5, 3}, 0, {0, 0}));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, set.PixelAt(0, 0, 0));
}

void TestPngImage::failedDecodesGiveMemoryBack_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("atLoad");
    QTest::newRow("too large for memory") << RawPng(Huge, Huge, 1) << true;
    QTest::newRow("fewer rows than it says") << RawPng(5, 3, 1) << false;
    QTest::newRow("a colour off the palette") << Filled({40, 30}, qRgb(250, 250, 250)) << false;
}

void TestPngImage::failedDecodesGiveMemoryBack()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, atLoad);
    const TAddressSpaceLimit limit;
    TFiles files;
    const std::vector<TEncodedPicture> pictures = files.Pictures({file});
    const auto attempt = [&] {
        try {
            TImageSet set(TImageSet::TTransparency::Opaque);
            set.Load(pictures);
            if (atLoad)
                return false;
            set.Prepare(0);
            return false;
        } catch (const std::runtime_error &) {
            return true;
        }
    };
    QVERIFY(attempt()); // whatever is made once and kept comes before the count
    const qint64 before = InUse();
    for (int n = 0; n < Decodes; ++n)
        QVERIFY(attempt());
    // Under AddressSanitizer the C library's count stands still, and
    // LeakSanitizer names the leak at exit instead.
    const qint64 growth = InUse() - before;
    QVERIFY2(growth < AllowedGrowth, qPrintable(QStringLiteral("%1 bytes more in use after %2 decodes")
                                                     .arg(growth)
                                                     .arg(Decodes)));
}

void TestPngImage::drawing()
{
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(Red);
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    TFiles files;
    TImageSet set(TImageSet::TTransparency::Masked);
    set.Load(files.Pictures({SavedPng(picture)}));

    const TSize size{4, 4};
    std::vector<std::uint8_t> page = WhitePage(size);
    const std::vector<std::uint8_t> white = page;
    set.Draw(page.data(), size.Width, size, 1, {0, 0});  // past the end: nothing
    set.Draw(page.data(), size.Width, size, -1, {0, 0}); // before the start: nothing
    QVERIFY(page == white);

    const int red = Palette::IndexOf(Red), whiteIndex = Palette::IndexOf(White);
    set.Draw(page.data(), size.Width, size, 0, {1, 1});
    QCOMPARE(int(page[1 * 4 + 1]), whiteIndex); // masked out: the page shows
    QCOMPARE(int(page[1 * 4 + 2]), red);
    QCOMPARE(int(page[2 * 4 + 1]), red);
    QCOMPARE(int(page[2 * 4 + 2]), red);
    QCOMPARE(int(page[0]), whiteIndex);

    set.Draw(page.data(), size.Width, size, 0, {3, -1}); // hangs over two edges: clipped, no crash
    QCOMPARE(int(page[3]), red);
}

void TestPngImage::clipping_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::newRow("inside") << QPoint(4, 2);
    QTest::newRow("over the left edge") << QPoint(-140, 1);
    QTest::newRow("over the right edge") << QPoint(150, 0);
    QTest::newRow("over the top") << QPoint(3, -2);
    QTest::newRow("over the bottom") << QPoint(0, 5);
    QTest::newRow("left of the page") << QPoint(-300, 0);
    QTest::newRow("below the page") << QPoint(0, 8);
}

void TestPngImage::clipping()
{
    QFETCH(QPoint, at);
    // Three rows of 300 pixels: a row of one colour far longer than any run,
    // a row with a clear hole and a lone pixel of another colour, and a row
    // striped every pixel.
    const QRgb clear = qRgba(0, 0, 0, 0);
    QImage picture(300, 3, QImage::Format_ARGB32);
    for (int x = 0; x < 300; ++x) {
        picture.setPixel(x, 0, Red);
        picture.setPixel(x, 1, x >= 100 && x < 110 ? clear : x == 200 ? Blue : Red);
        picture.setPixel(x, 2, x % 2 ? Blue : clear);
    }
    TFiles files;
    TImageSet set(TImageSet::TTransparency::Masked);
    set.Load(files.Pictures({SavedPng(picture)}));

    const TSize size{310, 8};
    std::vector<std::uint8_t> page = WhitePage(size);
    set.Draw(page.data(), size.Width, size, 0, {at.x(), at.y()});
    // Every page pixel under an opaque picture pixel is that pixel; the
    // rest stay white.
    for (int y = 0; y < size.Height; ++y)
        for (int x = 0; x < size.Width; ++x) {
            const QPoint p(x - at.x(), y - at.y());
            const bool under = picture.rect().contains(p) && qAlpha(picture.pixel(p)) != 0;
            const QRgb want = under ? picture.pixel(p) : White;
            const QRgb shown = Palette::Entries()[page[size_t(y * size.Width + x)]];
            if (shown != want)
                QFAIL(qPrintable(QStringLiteral("page pixel (%1, %2) is #%3, want #%4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shown & 0xffffff, 6, 16, QLatin1Char('0'))
                                     .arg(want & 0xffffff, 6, 16, QLatin1Char('0'))));
        }
    // What the set gives back to look at is the picture as it was written.
    QCOMPARE(PictureImage(set, 0), picture);
}

QTEST_APPLESS_MAIN(TestPngImage)

#include "tst_pngimage.moc"
