// SPDX-License-Identifier: GPL-3.0-or-later
// The palette, the finished pictures compiled into the program (sizes,
// masks, colours and the cards' suits), the lines' committed ink, and the
// page composed from them.
#include "FaceInk.h"
#include "PageCheck.h"
#include "PageImage.h"
#include "Requirements.h"
#include "TestPlatform.h"
#include "page/ImageSet.h"
#include "page/Page.h"
#include "page/Palette.h"
#include "trick/EmbeddedArt.h"
#include "trick/PrerenderedLines.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cstring>

using PageCheck::Core;
using PageCheck::ToQt;

namespace {

// The pictures compiled into the program, of a set at a zoom.
TImageSet Loaded(const char *name, int zoom)
{
    TImageSet set(std::string_view(name) == "cards" ? TImageSet::TTransparency::Masked
                                                    : TImageSet::TTransparency::Opaque);
    set.Load(EmbeddedArt().Pictures(name, zoom));
    return set;
}

TImageSet LoadedCards(int zoom)
{
    return Loaded("cards", zoom);
}

TImageSet LoadedFrames(int zoom)
{
    return Loaded("figure", zoom);
}

// Picture index of a set compiled into the program as Qt's own PNG reader
// reads it.
QImage ReadByQt(const char *set, int zoom, int index)
{
    const std::vector<TEncodedPicture> pictures = EmbeddedArt().Pictures(set, zoom);
    if (index < 0 || size_t(index) >= pictures.size())
        return {};
    const auto &bytes = pictures[size_t(index)].Bytes;
    return QImage::fromData(QByteArrayView(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())),
                            "PNG");
}

// A line's text as the page takes it.
std::string Utf8(const Req::TLine &line)
{
    return line.Text.toStdString();
}

void DrawLine(TPage &page, const Req::TLine &line)
{
    page.SetFont(line.Points, Core(line.Colour));
    page.TextOut(Core(line.At), Utf8(line));
}

// picture at zoom 1, each pixel made a block of zoom by zoom: what a
// picture made at a higher zoom must not be.
QImage Blown(const QImage &picture, int zoom)
{
    return picture.convertToFormat(QImage::Format_ARGB32)
        .scaled(picture.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool Contains(const std::vector<int> &list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Opaque pixels of picture that are not palette colours.
int OffPalette(const QImage &picture)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            n += qAlpha(c) != 0 && !Palette::Contains(c);
        }
    return n;
}

// Pixels that are clearly red: the ink of hearts and diamonds.
int RedPixels(const QImage &picture)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            n += qAlpha(c) == 255 && qRed(c) >= 153 && qGreen(c) < 80 && qBlue(c) < 80;
        }
    return n;
}

} // namespace

class TestArt : public QObject
{
    Q_OBJECT

private slots:
    // Guards against a card picture drawn for another card than the one its
    // index stands for: the art's generator and the screen reader's names
    // go by one table, and this holds the drawings to the requirements.
    void cardPicturesShowTheirCards_data();
    void cardPicturesShowTheirCards();
    // Guards against a palette that lost, doubled or moved an entry the page needs.
    void paletteEntries();
    // Guards against a reduction that moves palette colours or picks a far entry.
    void nearestEntry_data();
    void nearestEntry();
    // Guards against card art with square corners, stray colours, suits in
    // the wrong colour, or, at a higher zoom, the wrong size or a picture of
    // zoom 1 blown up instead of drawn at that zoom.
    void cardPictures_data();
    void cardPictures();
    // Guards against frames that are not opaque, not on the palette, that
    // do not change from one picture to the next, or that are blown up.
    void figurePictures_data();
    void figurePictures();
    // Guards against a picture shown with other pixels than its PNG holds,
    // a colour or the mask lost in the decode, or a committed picture left
    // out of what the program compiles in. Qt's own PNG reader says what the
    // PNG holds.
    void picturesShowTheirPngs_data();
    void picturesShowTheirPngs();
    // Guards against an icon with more than 16 colours or soft edges.
    void icon();
    // Guards against a line whose ink was not rendered, went stale (a line
    // changed without the lines target) or drifted from what the face draws.
    void prerenderedLines_data();
    void prerenderedLines();
    // Guards against ink made from other texts, sizes or zooms than the
    // program's: the digest its header records is the one of the lines as
    // the requirements give them.
    void prerenderedTextsDigest();
    // Guards against a form that, moved to another zoom (the window on
    // another screen), loses, doubles or misplaces what it showed, keeps
    // what was covered, deals anew, or does not repaint.
    void formDrawnAgainAtAnotherZoom_data();
    void formDrawnAgainAtAnotherZoom();
    // Guards against a copy of the page that takes the wrong rows or
    // columns, cuts a picture or a line at the area's edge, paints outside
    // the area it was asked for, or leaves what lies past the page unpainted.
    void pagePaintsAnyPartAsComposed_data();
    void pagePaintsAnyPartAsComposed();
    // Guards against the white of a picture or of a line's box left out
    // where something else lies under it: what lay beneath would show
    // through the card's white or between the letters.
    void pageCoversWhatLiesUnder_data();
    void pageCoversWhatLiesUnder();
};

void TestArt::paletteEntries()
{
    const auto &entries = Palette::Entries();
    QCOMPARE(QSet<QRgb>(entries.begin(), entries.end()).size(), Palette::Size);
    for (QRgb c : {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 128, 0), qRgb(255, 0, 0), qRgb(0, 0, 255),
                   qRgb(192, 220, 192), qRgb(166, 202, 240), qRgb(255, 251, 240), qRgb(160, 160, 164),
                   qRgb(51, 102, 153), qRgb(240, 240, 240)})
        QVERIFY2(Palette::Contains(c), qPrintable(QString::number(c, 16)));
    QVERIFY(!Palette::Contains(qRgb(250, 250, 250)));
    for (QRgb c : entries)
        QCOMPARE(Palette::Nearest(c), c);
    // Each entry is found where it stands, whatever its alpha.
    for (int i = 0; i < Palette::Size; ++i) {
        QCOMPARE(Palette::IndexOf(entries[size_t(i)]), i);
        QCOMPARE(Palette::IndexOf(entries[size_t(i)] & 0x00ffffffu), i);
    }
}

void TestArt::nearestEntry_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRgb>("nearest");
    QTest::newRow("near white") << qRgb(254, 254, 253) << qRgb(255, 255, 255);
    QTest::newRow("light grey") << qRgb(243, 243, 243) << qRgb(240, 240, 240);
    QTest::newRow("dark green") << qRgb(2, 126, 3) << qRgb(0, 128, 0);
    QTest::newRow("skin") << qRgb(250, 200, 150) << qRgb(255, 204, 153);
    QTest::newRow("card red") << qRgb(210, 10, 5) << qRgb(204, 0, 0);
    QTest::newRow("alpha ignored") << qRgba(0, 0, 255, 10) << qRgb(0, 0, 255);
}

void TestArt::nearestEntry()
{
    QFETCH(QRgb, colour);
    QFETCH(QRgb, nearest);
    QCOMPARE(Palette::Nearest(colour), nearest);
}

void TestArt::cardPictures_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("red");
    const std::vector<int> red = Req::Ints(QStringLiteral("cards.red_suits"));
    const int back = Req::At(QStringLiteral("cards.back")).toInt();
    for (int zoom : Req::Zooms()) {
        for (int i = 0; i < back; ++i)
            QTest::addRow("card %d at %d", i, zoom) << zoom << i << Contains(red, i);
        QTest::addRow("back at %d", zoom) << zoom << back << false;
    }
}

void TestArt::cardPictures()
{
    QFETCH(int, zoom);
    QFETCH(int, index);
    QFETCH(bool, red);
    const TImageSet cards = LoadedCards(zoom);
    // Six of the first set, five faces of the second and the back.
    QCOMPARE(cards.Count(), 12);
    const QImage card = PictureImage(cards, index);
    const QSize size = Req::CardSize() * zoom;
    QCOMPARE(card.size(), size);
    // As the PNG holds it, before the set's mask.
    const QImage png = ReadByQt("cards", zoom, index).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(png.size(), size);

    // Rounded corners: the very corners are clear, the middle of each edge is not.
    const int w = size.width() - 1, h = size.height() - 1;
    for (QPoint p : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
        QCOMPARE(qAlpha(card.pixel(p)), 0);
    for (QPoint p : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w, h / 2), QPoint(w / 2, h), QPoint(w / 2, h / 2)})
        QCOMPARE(qAlpha(card.pixel(p)), 255);
    // A 1-bit mask: nothing half transparent in the PNG.
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x) {
            const int a = qAlpha(png.pixel(x, y));
            QVERIFY(a == 0 || a == 255);
        }
    QCOMPARE(OffPalette(card), 0);
    if (index != Req::At(QStringLiteral("cards.back")).toInt()) {
        QVERIFY2(red == (RedPixels(card) > 100 * zoom * zoom), qPrintable(QString::number(RedPixels(card))));
    }
    for (int other = 0; other < cards.Count(); ++other)
        if (other != index)
            QVERIFY(PictureImage(cards, other) != card);
    if (zoom > 1)
        QVERIFY(card.convertToFormat(QImage::Format_ARGB32) != Blown(PictureImage(LoadedCards(1), index), zoom));
}

void TestArt::picturesShowTheirPngs_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("zoom");
    for (int zoom : Req::Zooms()) {
        QTest::addRow("cards at %d", zoom) << QStringLiteral("cards") << zoom;
        QTest::addRow("figure at %d", zoom) << QStringLiteral("figure") << zoom;
    }
}

void TestArt::picturesShowTheirPngs()
{
    QFETCH(QString, set);
    QFETCH(int, zoom);
    // Whatever colour a clear pixel has in the PNG, it shows nothing.
    const auto seen = [](const QImage &picture) {
        QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(argb.pixel(x, y)) == 0)
                    argb.setPixel(x, y, 0);
        return argb;
    };
    const QByteArray name = set.toLatin1();
    const TImageSet pictures = Loaded(name.constData(), zoom);
    // Every committed picture of the set at that zoom is compiled in, in
    // the order of its number.
    const QString folder = QStringLiteral(ORVENNA_SOURCE_DIR "/art/%1/%2x").arg(set).arg(zoom);
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    QCOMPARE(pictures.Count(), names.size());
    const std::vector<TEncodedPicture> embedded = EmbeddedArt().Pictures(name.constData(), zoom);
    for (int i = 0; i < pictures.Count(); ++i) {
        QFile file(folder + u'/' + names[i]);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray committed = file.readAll();
        const auto &bytes = embedded[size_t(i)].Bytes;
        QVERIFY2(committed == QByteArrayView(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())),
                 qPrintable(names[i]));
        const QImage png = QImage::fromData(committed, "PNG");
        QVERIFY2(!png.isNull(), qPrintable(names[i]));
        QVERIFY2(seen(PictureImage(pictures, i)) == seen(png), qPrintable(names[i]));
    }
}

void TestArt::figurePictures_data()
{
    QTest::addColumn<int>("zoom");
    for (int zoom : Req::Zooms())
        QTest::addRow("at %d", zoom) << zoom;
}

void TestArt::figurePictures()
{
    QFETCH(int, zoom);
    const TImageSet frames = LoadedFrames(zoom);
    const TImageSet framesAt1 = LoadedFrames(1);
    QCOMPARE(frames.Count(), Req::At(QStringLiteral("figure.pictures")).toInt());
    for (int i = 0; i < frames.Count(); ++i) {
        const QImage frame = PictureImage(frames, i);
        QCOMPARE(frame.size(), Req::FigureSize() * zoom);
        // Opaque as the PNG holds it, not only as the opaque set draws it.
        QVERIFY(!ReadByQt("figure", zoom, i).hasAlphaChannel());
        QCOMPARE(OffPalette(frame), 0);
        for (int j = 0; j < i; ++j)
            QVERIFY2(PictureImage(frames, j) != frame, qPrintable(QStringLiteral("%1 and %2 alike").arg(i).arg(j)));
        if (zoom > 1)
            QVERIFY(frame.convertToFormat(QImage::Format_ARGB32) != Blown(PictureImage(framesAt1, i), zoom));
    }
}

void TestArt::icon()
{
    const QImage icon = QImage(QStringLiteral(ORVENNA_SOURCE_DIR "/art/figure/icon.png")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), Req::Size(Req::At(QStringLiteral("icon.size"))));
    QSet<QRgb> colours;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb c = icon.pixel(x, y);
            QVERIFY(qAlpha(c) == 0 || qAlpha(c) == 255);
            if (qAlpha(c) == 255)
                colours.insert(c);
        }
    QVERIFY2(colours.size() <= Req::At(QStringLiteral("icon.most_colours")).toInt() && colours.size() >= 4,
             qPrintable(QString::number(colours.size())));
}

void TestArt::prerenderedLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("zoom");
    for (int zoom : Req::Zooms())
        for (const Req::TLine &line : Req::Lines())
            QTest::addRow("%s at %d", qPrintable(line.Name), zoom) << line.Name << zoom;
}

void TestArt::prerenderedLines()
{
    QFETCH(QString, name);
    QFETCH(int, zoom);
    const Req::TLine line = Req::Line(name);
    const int pixels = line.Pixels * zoom;
    const TTextInk *built = PrerenderedLines::Find(Utf8(line), pixels);
    QVERIFY2(built, "the line is not among the rendered ones: cmake --build BUILD --target lines");
    const FaceInk::TOwnedInk live = FaceInk::Render(line.Text, pixels);
    QCOMPARE(ToQt(built->Box), ToQt(live.Ink.Box));
    QCOMPARE(built->BytesPerLine, live.Ink.BytesPerLine);
    // What the face draws here, but for the few edge pixels another
    // release's face draws otherwise.
    int ink = 0, differ = 0;
    for (int y = 0; y < built->Box.Height; ++y)
        for (int x = 0; x < built->Box.Width; ++x) {
            ink += live.Ink.Ink(x, y);
            differ += built->Ink(x, y) != live.Ink.Ink(x, y);
        }
    QVERIFY2(differ <= PageCheck::Allowed(ink),
             qPrintable(QStringLiteral("%1 of %2 ink pixels differ from the face's: cmake --build BUILD --target lines")
                            .arg(differ)
                            .arg(ink)));

    // Drawn on a page, the line covers what lay beneath, on its box.
    const TImageSet frames = LoadedFrames(zoom);
    TPage page(Core(Req::ClientSize()), zoom, PrerenderedLines::Find);
    page.Draw(frames, 1, Core(Req::FigurePlace())); // something to cover
    page.SetFont(line.Points, Core(line.Colour));
    QCOMPARE(ToQt(page.TextOut(Core(line.At), Utf8(line))), ToQt(built->Box.Translated(Core(line.At) * zoom)));
    QCOMPARE(PageCheck::LineShown(PageImage(page), line, zoom), QString());
}

void TestArt::prerenderedTextsDigest()
{
    QFile header(QStringLiteral(ORVENNA_SOURCE_DIR "/src/trick/PrerenderedInk.h"));
    QVERIFY2(header.open(QIODevice::ReadOnly), qPrintable(header.fileName()));
    const QRegularExpressionMatch made =
        QRegularExpression(QStringLiteral("the texts of trick/Texts.h at zooms ([0-9 ]+) \\(SHA-256 ([0-9a-f]{64})\\)"))
            .match(QString::fromUtf8(header.readAll()));
    QVERIFY2(made.hasMatch(), "the header says nothing of the texts it was made from");
    QStringList zooms;
    for (int zoom : Req::Zooms())
        zooms << QString::number(zoom);
    QCOMPARE(made.captured(1), zooms.join(u' '));
    // Each line's UTF-8 text, size in points and zoom, a line each, zoom
    // after zoom: what the lines target hashes.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int zoom : Req::Zooms())
        for (const Req::TLine &line : Req::Lines())
            hash.addData(line.Text.toUtf8() + '\n' + QByteArray::number(line.Points) + '\n' + QByteArray::number(zoom)
                         + '\n');
    QCOMPARE(made.captured(2), QString::fromLatin1(hash.result().toHex()));
}

void TestArt::cardPicturesShowTheirCards_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("card");
    const QJsonArray faces = Req::At(QStringLiteral("cards.faces")).toArray();
    for (int i = 0; i < int(faces.size()); ++i)
        QTest::addRow("%02d", i) << i << faces[i].toString();
}

void TestArt::cardPicturesShowTheirCards()
{
    QFETCH(int, picture);
    QFETCH(QString, card);
    QFile svg(QStringLiteral(ORVENNA_SOURCE_DIR "/art/cards/%1.svg").arg(picture, 2, 10, QLatin1Char('0')));
    QVERIFY2(svg.open(QIODevice::ReadOnly), qPrintable(svg.fileName()));
    const QRegularExpressionMatch title =
        QRegularExpression(QStringLiteral("<title>([^<]*)</title>")).match(QString::fromUtf8(svg.readAll()));
    QVERIFY2(title.hasMatch(), "the picture names no card");
    QCOMPARE(title.captured(1), card);
}

void TestArt::formDrawnAgainAtAnotherZoom_data()
{
    QTest::addColumn<int>("ticks"); // -1: the first deal
    QTest::addColumn<int>("zoom");
    const int last = Req::Zooms().back();
    // In the second pass: a figure picture over the ones before, and a line
    // over a shorter one.
    QTest::addRow("first deal at %d", last) << -1 << last;
    QTest::addRow("thinking, second pass, at %d", last) << 12 << last;
    QTest::addRow("thinking, first pass, at 2") << 7 << 2;
    QTest::addRow("reveal at %d", last) << Req::Timing("ticks") << last;
}

void TestArt::formDrawnAgainAtAnotherZoom()
{
    QFETCH(int, ticks);
    QFETCH(int, zoom);
    // The same deals from the same start: one form at 1 moved to zoom, one
    // at zoom from the start.
    TTestForm moved(7, 1), fresh(7, zoom);
    for (TTestForm *form : {&moved, &fresh})
        if (ticks >= 0)
            form->Play(ticks);
    const TCardSlots cards = moved->cards();
    const size_t repaints = moved.Platform.Repaints.size();
    moved->SetZoom(zoom);

    QCOMPARE(moved->zoom(), zoom);
    QCOMPARE(moved->stage(), fresh->stage());
    QCOMPARE(moved->cards(), cards); // nothing dealt anew
    QCOMPARE(moved->frameNo(), fresh->frameNo());
    QCOMPARE(PageCheck::ToQt(moved->page()->Size()), Req::ClientSize() * zoom);
    QCOMPARE(PageImage(*moved->page()), PageImage(*fresh->page()));
    // The whole page at its new size is asked to be painted again.
    QCOMPARE(moved.Platform.Repaints.size(), repaints + 1);
    QCOMPARE(ToQt(moved.Platform.Repaints.back()), QRect(QPoint(0, 0), Req::ClientSize() * zoom));
    // And the animation goes on from there at the new zoom.
    if (moved->stage() == TProgramForm::TStage::Thinking) {
        moved.Platform.Show(*moved);
        moved.Tick();
        fresh.Tick();
        QCOMPARE(PageImage(*moved->page()), PageImage(*fresh->page()));
        QCOMPARE(moved.Platform.Screen, PageImage(*moved->page()));
    }
}

void TestArt::pagePaintsAnyPartAsComposed_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QRect>("area"); // in page pixels
    QTest::addColumn<int>("format");
    const std::pair<const char *, TPixelFormat> formats[] = {
        {"Indexed8", TPixelFormat::Indexed8}, {"Xrgb32", TPixelFormat::Xrgb32}, {"Rgba8888", TPixelFormat::Rgba8888}};
    for (int zoom : {1, 2})
        for (const auto &[name, format] : formats) {
            const QSize page = Req::ClientSize() * zoom;
            QTest::addRow("whole page at %d, %s", zoom, name) << zoom << QRect(QPoint(0, 0), page) << int(format);
            // From the middle of a card's row into the line below, across
            // rows and columns that nothing starts at.
            QTest::addRow("across a card and a line at %d, %s", zoom, name)
                << zoom << QRect((Req::Slot(4) + QPoint(17, 41)) * zoom, QSize(203, 137) * zoom) << int(format);
            QTest::addRow("the figure at %d, %s", zoom, name)
                << zoom << QRect(Req::FigurePlace() * zoom, Req::FigureSize() * zoom) << int(format);
            QTest::addRow("one row at %d, %s", zoom, name) << zoom << QRect(0, 23 * zoom, page.width(), 1) << int(format);
            QTest::addRow("past the bottom-right corner at %d, %s", zoom, name)
                << zoom << QRect(page.width() - 40, page.height() - 30, 80, 60) << int(format);
            QTest::addRow("past the top-left corner at %d, %s", zoom, name)
                << zoom << QRect(-5, -3, 50, 40) << int(format);
        }
}

void TestArt::pagePaintsAnyPartAsComposed()
{
    QFETCH(int, zoom);
    QFETCH(QRect, area);
    QFETCH(int, format);
    const TImageSet cards = LoadedCards(zoom), frames = LoadedFrames(zoom);
    TPage page(Core(Req::ClientSize()), zoom, PrerenderedLines::Find);
    for (int slot = 0; slot < 6; ++slot)
        page.Draw(cards, slot * 2, Core(Req::Slot(slot)));
    page.Draw(frames, 3, Core(Req::FigurePlace()));
    for (const QString &name : {QStringLiteral("ask1"), QStringLiteral("ask2"), QStringLiteral("footer")})
        DrawLine(page, Req::Line(name));

    // A screen larger than the page, by a margin all round, in a colour
    // the page never shows; the page lies at the margin.
    const int margin = 64;
    const QSize pageSize = ToQt(page.Size());
    const int bytes = TPixelFormat(format) == TPixelFormat::Indexed8 ? 1 : 4;
    const int width = pageSize.width() + 2 * margin, height = pageSize.height() + 2 * margin;
    const std::uint8_t untouched = 0xa5;
    std::vector<std::uint8_t> screen(size_t(width * height * bytes), untouched);
    const QPoint to = area.topLeft() + QPoint(margin, margin);
    page.CopyTo(Core(area), {screen.data() + (to.y() * width + to.x()) * bytes, std::ptrdiff_t(width * bytes),
                             TPixelFormat(format)});

    const QImage composed = PageImage(page).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QPoint onPage(x - margin, y - margin);
            const std::uint8_t *p = screen.data() + size_t((y * width + x) * bytes);
            if (!area.contains(onPage)) {
                for (int b = 0; b < bytes; ++b)
                    if (p[b] != untouched)
                        QFAIL(qPrintable(QStringLiteral("(%1, %2) painted outside the area").arg(onPage.x()).arg(onPage.y())));
                continue;
            }
            const QRgb shown = PageCheck::ShownIn(p, TPixelFormat(format));
            // Past the page, white.
            const QRgb expected = composed.rect().contains(onPage) ? composed.pixel(onPage) : qRgb(255, 255, 255);
            if (shown != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                                     .arg(onPage.x())
                                     .arg(onPage.y())
                                     .arg(shown, 8, 16)
                                     .arg(expected, 8, 16)));
        }
}

void TestArt::pageCoversWhatLiesUnder_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("at 1") << 1;
    QTest::newRow("at 2") << 2;
}

void TestArt::pageCoversWhatLiesUnder()
{
    QFETCH(int, zoom);
    const TImageSet cards = LoadedCards(zoom);
    const Req::TLine footer = Req::Line(QStringLiteral("footer")), ask = Req::Line(QStringLiteral("ask1"));
    TPage page(Core(Req::ClientSize()), zoom, PrerenderedLines::Find);
    // A card over the start of the footer, then a line across the card.
    DrawLine(page, footer);
    const QPoint cardAt = footer.At + QPoint(20, -100);
    page.Draw(cards, 0, Core(cardAt));
    page.SetFont(ask.Points, Core(ask.Colour));
    const QRect box = ToQt(page.TextOut(Core(cardAt + QPoint(10, 40)), Utf8(ask)));
    QVERIFY(box.intersects(QRect(cardAt * zoom, ToQt(cards.Size()))));

    const QImage shown = PageImage(page).convertToFormat(QImage::Format_RGB32);
    const QImage card = PictureImage(cards, 0);
    const QRgb white = qRgb(255, 255, 255), inked = ask.Colour.rgb();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QPoint p(x, y), inCard = p - cardAt * zoom;
            QRgb want;
            if (box.contains(p)) {
                // The line's box: its ink or white, nothing of the card.
                if (shown.pixel(p) == white || shown.pixel(p) == inked)
                    continue;
                want = white;
            } else if (card.rect().contains(inCard) && qAlpha(card.pixel(inCard)) != 0) {
                want = card.pixel(inCard) | 0xff000000; // the card, nothing of the footer
            } else {
                continue;
            }
            if (shown.pixel(p) != want)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shown.pixel(p), 8, 16)
                                     .arg(want, 8, 16)));
        }
}

QTEST_MAIN(TestArt)
#include "tst_art.moc"
