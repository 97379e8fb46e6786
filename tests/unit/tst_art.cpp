// SPDX-License-Identifier: GPL-3.0-or-later
// The palette, the image set, the finished pictures compiled into the
// program (sizes, masks, colours and the cards' suits), the lines' committed
// ink, and the page composed from them.
#include "FaceInk.h"
#include "PageCheck.h"
#include "Requirements.h"
#include "page/ImageSet.h"
#include "page/Page.h"
#include "page/Palette.h"
#include "trick/PrerenderedLines.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The pictures at a zoom, by the naming rule.
TImageSet LoadedCards(int zoom)
{
    TImageSet set(TImageSet::TTransparency::Masked);
    set.LoadFolder(QStringLiteral(":/art/cards/%1x").arg(zoom));
    return set;
}

TImageSet LoadedFrames(int zoom)
{
    TImageSet set(TImageSet::TTransparency::Opaque);
    set.LoadFolder(QStringLiteral(":/art/figure/%1x").arg(zoom));
    return set;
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
    // Guards against an image set that draws past its end, ignores its mask
    // or takes a picture of the wrong size.
    void imageSetDrawing();
    // Guards against a picture drawn a pixel off, with a long run of one
    // colour cut short or spilled over, or not cut where it hangs over an
    // edge of the page.
    void imageSetClipping_data();
    void imageSetClipping();
    // Guards against card art with square corners, stray colours, suits in
    // the wrong colour, or, at a higher zoom, the wrong size or a picture of
    // zoom 1 blown up instead of drawn at that zoom.
    void cardPictures_data();
    void cardPictures();
    // Guards against frames that are not opaque, not on the palette, that
    // do not change from one picture to the next, or that are blown up.
    void figurePictures_data();
    void figurePictures();
    // Guards against a picture shown with other pixels than its PNG holds:
    // runs cut a pixel short or long, a colour or the mask lost between the
    // decode and the runs the set keeps. Qt's own PNG reader says what the
    // PNG holds.
    void picturesShowTheirPngs_data();
    void picturesShowTheirPngs();
    // Guards against an icon with more than 16 colours or soft edges.
    void icon();
    // Guards against a line whose ink was not rendered, went stale (a line
    // changed without the lines target) or drifted from what the face draws.
    void prerenderedLines_data();
    void prerenderedLines();
    // Guards against a page that, moved to another zoom (the window on
    // another screen), loses, doubles or misplaces what it showed, or keeps
    // what was covered.
    void pageDrawnAgainAtAnotherZoom();
    // Guards against a paint that composes a band from the wrong rows or
    // columns of the record, cuts a picture or a line at a band's edge, or
    // paints outside the area it was asked for.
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

void TestArt::imageSetDrawing()
{
    TImageSet set(TImageSet::TTransparency::Masked);
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(qRgb(255, 0, 0));
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    set.Add(picture);
    QCOMPARE(set.Size(), QSize(2, 2));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, set.Add(QImage(3, 2, QImage::Format_ARGB32)));
    QCOMPARE(set.Count(), 1);

    // A page as the window's: 8 bits a pixel, on the palette.
    QImage page(4, 4, QImage::Format_Indexed8);
    page.setColorTable(Palette::Table());
    page.fill(uint(Palette::IndexOf(qRgb(255, 255, 255))));
    QImage white = page.copy();
    set.Draw(page, 1, QPoint(0, 0));  // past the end: nothing
    set.Draw(page, -1, QPoint(0, 0)); // before the start: nothing
    QCOMPARE(page, white);

    set.Draw(page, 0, QPoint(1, 1));
    QCOMPARE(page.pixel(1, 1), qRgb(255, 255, 255)); // masked out: the page shows
    QCOMPARE(page.pixel(2, 1), qRgb(255, 0, 0));
    QCOMPARE(page.pixel(2, 2), qRgb(255, 0, 0));
    QCOMPARE(page.pixel(0, 0), qRgb(255, 255, 255));

    set.Draw(page, 0, QPoint(3, -1)); // hangs over two edges: clipped, no crash
    QCOMPARE(page.pixel(3, 0), qRgb(255, 0, 0));

    // More than 256 colours cannot be kept as indices.
    TImageSet wide(TImageSet::TTransparency::Opaque);
    QImage many(17, 17, QImage::Format_RGB32);
    for (int i = 0; i < 17 * 17; ++i)
        many.setPixel(i % 17, i / 17, qRgb(i % 256, i / 256, 0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, wide.Add(many));
}

void TestArt::imageSetClipping_data()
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

void TestArt::imageSetClipping()
{
    QFETCH(QPoint, at);
    // Three rows of 300 pixels: a row of one colour far longer than any run,
    // a row with a clear hole and a lone pixel of another colour, and a row
    // striped every pixel.
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), clear = qRgba(0, 0, 0, 0);
    QImage picture(300, 3, QImage::Format_ARGB32);
    for (int x = 0; x < 300; ++x) {
        picture.setPixel(x, 0, red);
        picture.setPixel(x, 1, x >= 100 && x < 110 ? clear : x == 200 ? blue : red);
        picture.setPixel(x, 2, x % 2 ? blue : clear);
    }
    TImageSet set(TImageSet::TTransparency::Masked);
    set.Add(picture);

    QImage page(310, 8, QImage::Format_Indexed8);
    page.setColorTable(Palette::Table());
    page.fill(uint(Palette::IndexOf(qRgb(255, 255, 255))));
    set.Draw(page, 0, at);
    // Every page pixel under an opaque picture pixel is that pixel; the
    // rest stay white.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QPoint p(x - at.x(), y - at.y());
            const bool under = picture.rect().contains(p) && qAlpha(picture.pixel(p)) != 0;
            const QRgb want = under ? picture.pixel(p) : qRgb(255, 255, 255);
            if (page.pixel(x, y) != want)
                QFAIL(qPrintable(QStringLiteral("page pixel (%1, %2) is #%3, want #%4")
                                     .arg(x).arg(y)
                                     .arg(page.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))
                                     .arg(want & 0xffffff, 6, 16, QLatin1Char('0'))));
        }
    // What the set gives back to look at is the picture as it was added.
    QCOMPARE(set.Picture(0), picture);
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
    const QImage &card = cards.Picture(index);
    const QSize size = Req::CardSize() * zoom;
    QCOMPARE(card.size(), size);

    // Rounded corners: the very corners are clear, the middle of each edge is not.
    const int w = size.width() - 1, h = size.height() - 1;
    for (QPoint p : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
        QCOMPARE(qAlpha(card.pixel(p)), 0);
    for (QPoint p : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w, h / 2), QPoint(w / 2, h), QPoint(w / 2, h / 2)})
        QCOMPARE(qAlpha(card.pixel(p)), 255);
    // A 1-bit mask: nothing half transparent.
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); ++x) {
            const int a = qAlpha(card.pixel(x, y));
            QVERIFY(a == 0 || a == 255);
        }
    QCOMPARE(OffPalette(card), 0);
    if (index != Req::At(QStringLiteral("cards.back")).toInt()) {
        QVERIFY2(red == (RedPixels(card) > 100 * zoom * zoom), qPrintable(QString::number(RedPixels(card))));
    }
    for (int other = 0; other < cards.Count(); ++other)
        if (other != index)
            QVERIFY(cards.Picture(other) != card);
    if (zoom > 1)
        QVERIFY(card.convertToFormat(QImage::Format_ARGB32) != Blown(LoadedCards(1).Picture(index), zoom));
}

void TestArt::picturesShowTheirPngs_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("masked");
    for (int zoom : Req::Zooms()) {
        QTest::addRow("cards at %d", zoom) << QStringLiteral(":/art/cards/%1x").arg(zoom) << true;
        QTest::addRow("figure at %d", zoom) << QStringLiteral(":/art/figure/%1x").arg(zoom) << false;
    }
}

void TestArt::picturesShowTheirPngs()
{
    QFETCH(QString, folder);
    QFETCH(bool, masked);
    // Whatever colour a clear pixel has in the PNG, it shows nothing.
    const auto seen = [](const QImage &picture) {
        QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(argb.pixel(x, y)) == 0)
                    argb.setPixel(x, y, 0);
        return argb;
    };
    TImageSet set(masked ? TImageSet::TTransparency::Masked : TImageSet::TTransparency::Opaque);
    set.LoadFolder(folder);
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(set.Count(), names.size());
    for (int i = 0; i < set.Count(); ++i) {
        QImage png(folder + u'/' + names[i]);
        QVERIFY2(!png.isNull(), qPrintable(names[i]));
        QVERIFY2(seen(set.Picture(i)) == seen(png), qPrintable(names[i]));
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
        const QImage &frame = frames.Picture(i);
        QCOMPARE(frame.size(), Req::FigureSize() * zoom);
        QVERIFY(!frame.hasAlphaChannel());
        QCOMPARE(OffPalette(frame), 0);
        for (int j = 0; j < i; ++j)
            QVERIFY2(frames.Picture(j) != frame, qPrintable(QStringLiteral("%1 and %2 alike").arg(i).arg(j)));
        if (zoom > 1)
            QVERIFY(frame.convertToFormat(QImage::Format_ARGB32) != Blown(framesAt1.Picture(i), zoom));
    }
}

void TestArt::icon()
{
    const QImage icon = QImage(QStringLiteral(":/art/icon.png")).convertToFormat(QImage::Format_ARGB32);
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
    const TTextInk *built = PrerenderedLines::Find(line.Text, pixels);
    QVERIFY2(built, "the line is not among the rendered ones: cmake --build BUILD --target lines");
    const FaceInk::TOwnedInk live = FaceInk::Render(line.Text, pixels);
    QCOMPARE(built->Box, live.Ink.Box);
    QCOMPARE(built->BytesPerLine, live.Ink.BytesPerLine);
    // What the face draws here, but for the few edge pixels another
    // release's face draws otherwise.
    int ink = 0, differ = 0;
    for (int y = 0; y < built->Box.height(); ++y)
        for (int x = 0; x < built->Box.width(); ++x) {
            ink += live.Ink.Ink(x, y);
            differ += built->Ink(x, y) != live.Ink.Ink(x, y);
        }
    QVERIFY2(differ <= PageCheck::Allowed(ink),
             qPrintable(QStringLiteral("%1 of %2 ink pixels differ from the face's: cmake --build BUILD --target lines")
                            .arg(differ)
                            .arg(ink)));

    // Drawn on a page, the line covers what lay beneath, on its box.
    const TImageSet frames = LoadedFrames(zoom);
    TPage page(Req::ClientSize(), zoom, PrerenderedLines::Find);
    page.Draw(frames, 1, Req::FigurePlace()); // something to cover
    page.SetFont(line.Points, line.Colour);
    QCOMPARE(page.TextOut(line.At, line.Text), built->Box.translated(line.At * zoom));
    QCOMPARE(PageCheck::LineShown(page.Image(), line, zoom), QString());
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

void TestArt::pageDrawnAgainAtAnotherZoom()
{
    // The same things drawn on a page at 1, then at 3 after its sets are
    // made at 3, and drawn on a page at 3 from the start: a card, a figure
    // picture covered by the next, and a line covered by a longer one.
    const Req::TLine footer = Req::Line(QStringLiteral("footer")), thinking = Req::Line(QStringLiteral("thinking")),
                     almost = Req::Line(QStringLiteral("almost"));
    const auto compose = [&](TPage &page, const TImageSet &cards, const TImageSet &frames) {
        page.Draw(cards, 4, Req::Slot(5));
        page.Draw(frames, 1, Req::FigurePlace());
        page.Draw(frames, 2, Req::FigurePlace());
        for (const Req::TLine *line : {&footer, &thinking, &almost}) {
            page.SetFont(line->Points, line->Colour);
            page.TextOut(line->At, line->Text);
        }
    };
    TImageSet cards = LoadedCards(1), frames = LoadedFrames(1);
    TPage moved(Req::ClientSize(), 1, PrerenderedLines::Find);
    compose(moved, cards, frames);
    QCOMPARE(moved.Items().size(), size_t(4)); // card, picture 2, footer, "Почти придумал ..."
    cards = LoadedCards(3);
    frames = LoadedFrames(3);
    moved.SetZoom(3);

    const TImageSet cardsAt3 = LoadedCards(3), framesAt3 = LoadedFrames(3);
    TPage fresh(Req::ClientSize(), 3, PrerenderedLines::Find);
    compose(fresh, cardsAt3, framesAt3);
    QCOMPARE(moved.Size(), Req::ClientSize() * 3);
    QCOMPARE(moved.Image(), fresh.Image());
    QCOMPARE(moved.Items().size(), fresh.Items().size());
    for (size_t i = 0; i < moved.Items().size(); ++i)
        QCOMPARE(moved.Items()[i].Rect, fresh.Items()[i].Rect);
}

QTEST_MAIN(TestArt)
void TestArt::pagePaintsAnyPartAsComposed_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QRect>("area"); // in page pixels
    for (int zoom : {1, 2}) {
        const QSize page = Req::ClientSize() * zoom;
        QTest::addRow("whole page at %d", zoom) << zoom << QRect(QPoint(0, 0), page);
        // From the middle of a card's row into the line below, across rows
        // that no band of whole rows starts at.
        QTest::addRow("across a card and a line at %d", zoom)
            << zoom << QRect((Req::Slot(4) + QPoint(17, 41)) * zoom, QSize(203, 137) * zoom);
        QTest::addRow("the figure at %d", zoom)
            << zoom << QRect(Req::FigurePlace() * zoom, Req::FigureSize() * zoom);
        QTest::addRow("one row at %d", zoom) << zoom << QRect(0, 23 * zoom, page.width(), 1);
        QTest::addRow("past the bottom-right corner at %d", zoom)
            << zoom << QRect(page.width() - 40, page.height() - 30, 80, 60);
    }
}

void TestArt::pagePaintsAnyPartAsComposed()
{
    QFETCH(int, zoom);
    QFETCH(QRect, area);
    const TImageSet cards = LoadedCards(zoom), frames = LoadedFrames(zoom);
    TPage page(Req::ClientSize(), zoom, PrerenderedLines::Find);
    for (int slot = 0; slot < 6; ++slot)
        page.Draw(cards, slot * 2, Req::Slot(slot));
    page.Draw(frames, 3, Req::FigurePlace());
    for (const QString &name : {QStringLiteral("ask1"), QStringLiteral("ask2"), QStringLiteral("footer")}) {
        const Req::TLine line = Req::Line(name);
        page.SetFont(line.Points, line.Colour);
        page.TextOut(line.At, line.Text);
    }

    // A screen of the page's size in a colour the page never shows.
    const QRgb untouched = qRgb(1, 2, 3);
    QImage screen(page.Size(), QImage::Format_RGB32);
    screen.fill(untouched);
    {
        QPainter painter(&screen);
        page.Paint(painter, area, 1.0);
    }
    const QImage composed = page.Image().convertToFormat(QImage::Format_RGB32);
    const QRect painted = area.intersected(screen.rect());
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb expected = painted.contains(x, y) ? composed.pixel(x, y) : untouched;
            if (screen.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(screen.pixel(x, y), 8, 16)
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
    TPage page(Req::ClientSize(), zoom, PrerenderedLines::Find);
    // A card over the start of the footer, then a line across the card.
    page.SetFont(footer.Points, footer.Colour);
    page.TextOut(footer.At, footer.Text);
    const QPoint cardAt = footer.At + QPoint(20, -100);
    page.Draw(cards, 0, cardAt);
    page.SetFont(ask.Points, ask.Colour);
    const QRect box = page.TextOut(cardAt + QPoint(10, 40), ask.Text);
    QVERIFY(box.intersects(QRect(cardAt * zoom, cards.Size())));

    const QImage shown = page.Image().convertToFormat(QImage::Format_RGB32);
    const QImage card = cards.Picture(0);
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

#include "tst_art.moc"
