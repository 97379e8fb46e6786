// SPDX-License-Identifier: GPL-3.0-or-later
// The palette, the image set, and the finished pictures compiled into the
// program: sizes, masks, colours and the cards' suits.
#include "Cards.h"
#include "ImageSet.h"
#include "Page.h"
#include "Palette.h"
#include "Texts.h"

#include <QSet>
#include <QTest>

namespace {

TImageSet LoadedCards()
{
    TImageSet set(CardSet::CardSize, true);
    set.LoadResources(QStringLiteral(":/art/card%1.png"), CardSet::PictureCount);
    return set;
}

TImageSet LoadedFrames()
{
    TImageSet set(QSize(180, 240), false);
    set.LoadResources(QStringLiteral(":/art/frame%1.png"), 6);
    return set;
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
    // Guards against a palette that lost, doubled or moved an entry the page needs.
    void paletteEntries();
    // Guards against a reduction that moves palette colours or picks a far entry.
    void nearestEntry_data();
    void nearestEntry();
    // Guards against an image set that draws past its end, ignores its mask
    // or takes a picture of the wrong size.
    void imageSetDrawing();
    // Guards against card art with square corners, stray colours, or suits in
    // the wrong colour.
    void cardPictures_data();
    void cardPictures();
    // Guards against frames that are not opaque, not on the palette, or that
    // do not change from one picture to the next.
    void figurePictures();
    // Guards against an icon with more than 16 colours or soft edges.
    void icon();
    // Guards against the build's rendering of a line going stale or drifting
    // from what the face draws: box, place and every pixel must agree.
    void prerenderedLines_data();
    void prerenderedLines();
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
    TImageSet set(QSize(2, 2), true);
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(qRgb(255, 0, 0));
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    set.Add(picture);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, set.Add(QImage(3, 2, QImage::Format_ARGB32)));
    QCOMPARE(set.Count(), 1);

    QImage page(4, 4, QImage::Format_RGB32);
    page.fill(Qt::white);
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
    TImageSet wide(QSize(17, 17), false);
    QImage many(17, 17, QImage::Format_RGB32);
    for (int i = 0; i < 17 * 17; ++i)
        many.setPixel(i % 17, i / 17, qRgb(i % 256, i / 256, 0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, wide.Add(many));
}

void TestArt::cardPictures_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("red");
    const bool redSuit[] = {false, true, false, true, false, true, false, true, false, true, true};
    for (int i = 0; i < CardSet::CardBack; ++i)
        QTest::addRow("card %d", i) << i << redSuit[i];
    QTest::addRow("back") << int(CardSet::CardBack) << false;
}

void TestArt::cardPictures()
{
    QFETCH(int, index);
    QFETCH(bool, red);
    const TImageSet cards = LoadedCards();
    QCOMPARE(cards.Count(), int(CardSet::PictureCount));
    const QImage &card = cards.Picture(index);
    QCOMPARE(card.size(), CardSet::CardSize);

    // Rounded corners: the very corners are clear, the middle of each edge is not.
    for (QPoint p : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 166), QPoint(119, 166)})
        QCOMPARE(qAlpha(card.pixel(p)), 0);
    for (QPoint p : {QPoint(60, 0), QPoint(0, 83), QPoint(119, 83), QPoint(60, 166), QPoint(60, 83)})
        QCOMPARE(qAlpha(card.pixel(p)), 255);
    // A 1-bit mask: nothing half transparent.
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); ++x) {
            const int a = qAlpha(card.pixel(x, y));
            QVERIFY(a == 0 || a == 255);
        }
    QCOMPARE(OffPalette(card), 0);
    if (index != CardSet::CardBack) {
        QVERIFY2(red == (RedPixels(card) > 100), qPrintable(QString::number(RedPixels(card))));
    }
    for (int other = 0; other < cards.Count(); ++other)
        if (other != index)
            QVERIFY(cards.Picture(other) != card);
}

void TestArt::figurePictures()
{
    const TImageSet frames = LoadedFrames();
    QCOMPARE(frames.Count(), 6);
    for (int i = 0; i < frames.Count(); ++i) {
        const QImage &frame = frames.Picture(i);
        QCOMPARE(frame.size(), QSize(180, 240));
        QVERIFY(!frame.hasAlphaChannel());
        QCOMPARE(OffPalette(frame), 0);
        for (int j = 0; j < i; ++j)
            QVERIFY2(frames.Picture(j) != frame, qPrintable(QStringLiteral("%1 and %2 alike").arg(i).arg(j)));
    }
}

void TestArt::icon()
{
    const QImage icon = QImage(QStringLiteral(":/art/icon.png")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(115, 115));
    QSet<QRgb> colours;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb c = icon.pixel(x, y);
            QVERIFY(qAlpha(c) == 0 || qAlpha(c) == 255);
            if (qAlpha(c) == 255)
                colours.insert(c);
        }
    QVERIFY2(colours.size() <= 16 && colours.size() >= 4, qPrintable(QString::number(colours.size())));
}

void TestArt::prerenderedLines_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(Texts::All)); ++i)
        QTest::addRow("%s", qPrintable(Texts::All[i]->Text)) << i;
}

void TestArt::prerenderedLines()
{
    QFETCH(int, index);
    const TTextLine &line = *Texts::All[index];
    QVERIFY(!QImage(TPage::PrerenderedName(index)).isNull());
    TPage built(QSize(461, 496), TPage::TText::Prerendered);
    TPage live(QSize(461, 496), TPage::TText::Live);
    for (TPage *page : {&built, &live}) {
        page->Draw(LoadedFrames(), 1, QPoint(150, 100)); // something to cover
        page->SetFont(line.Points, line.Colour);
    }
    QCOMPARE(built.TextOut(line.At, line.Text), live.TextOut(line.At, line.Text));
    QCOMPARE(built.Image(), live.Image());
}

QTEST_MAIN(TestArt)
#include "tst_art.moc"
