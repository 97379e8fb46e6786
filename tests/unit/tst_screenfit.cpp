// SPDX-License-Identifier: GPL-3.0-or-later
// The window on screens of every size: which whole scale it takes, where its
// frame goes on the area the panels leave, and when a window the user moved
// may stay where it is. Plain rectangles; no screen or window is made.
#include "Requirements.h"
#include "ScreenFit.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// A frame as openbox draws one at 144 dpi: a 30-pixel title bar over
// one-pixel borders.
constexpr QMargins OpenboxFrame(1, 30, 1, 1);

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    // Guards against the desktop's rounded-up scale pushing the frame off a
    // small screen, a scale lowered where the window fits, a scale raised
    // above the desktop's, and an off-by-one at the area's very edge.
    void scaleFactor_data();
    void scaleFactor();
    // Guards against centring on the whole screen instead of the area the
    // panels leave, and against a frame taller or wider than the area
    // centred with its title bar and close button off the screen.
    void framePlace_data();
    void framePlace();
    // Guards against pulling back a window the user moved although it lies
    // whole on the screen, and against leaving one that a change cut off.
    void mayStay_data();
    void mayStay();
};

void TestScreenFit::scaleFactor_data()
{
    QTest::addColumn<int>("desktopFactor");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("want");

    // The screens of the requirements, their panels taken off.
    for (const QJsonValue &v : Req::At(QStringLiteral("screens.cases")).toArray()) {
        const QJsonObject c = v.toObject();
        const QSize screen = Req::Size(c.value(u"size"));
        const QSize area(screen.width(), screen.height() - c.value(u"top_panel").toInt());
        QTest::newRow(qPrintable(c.value(u"name").toString()))
            << c.value(u"desktop_factor").toInt() << OpenboxFrame << area << c.value(u"factor").toInt();
    }

    // At the edge: the frame at twice the size, exactly filling the area.
    const QSize client = Req::ClientSize();
    const QSize framed = client * 2 + QSize(2, 31);
    QTest::newRow("exactly fills at 2") << 2 << OpenboxFrame << framed << 2;
    QTest::newRow("a pixel too narrow at 2") << 2 << OpenboxFrame << framed - QSize(1, 0) << 1;
    QTest::newRow("a pixel too low at 2") << 2 << OpenboxFrame << framed - QSize(0, 1) << 1;
    QTest::newRow("a large screen at 1 stays at 1") << 1 << OpenboxFrame << QSize(3840, 2160) << 1;
    QTest::newRow("a large screen at 4 keeps 4") << 4 << OpenboxFrame << QSize(3840, 2160) << 4;
    QTest::newRow("too small even at 1") << 3 << OpenboxFrame << QSize(320, 240) << 1;
    QTest::newRow("a tall title bar lowers it") << 2 << QMargins(0, 300, 0, 0) << QSize(1920, 1200) << 1;
}

void TestScreenFit::scaleFactor()
{
    QFETCH(int, desktopFactor);
    QFETCH(QMargins, frame);
    QFETCH(QSize, area);
    QFETCH(int, want);
    QCOMPARE(ScreenFit::ScaleFactor(desktopFactor, Req::ClientSize(), frame, area), want);
}

void TestScreenFit::framePlace_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("want");

    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << QSize(463, 527) << QPoint(451, 120);
    QTest::newRow("under a 64-pixel top panel") << QRect(0, 64, 1280, 536) << QSize(463, 521) << QPoint(408, 71);
    QTest::newRow("beside a left panel on a second screen")
        << QRect(1968, 0, 1872, 1080) << QSize(463, 521) << QPoint(2672, 279);
    QTest::newRow("taller than 640x480: title bar at the top")
        << QRect(0, 0, 640, 480) << QSize(463, 521) << QPoint(88, 0);
    QTest::newRow("taller than the area under a panel")
        << QRect(0, 40, 640, 440) << QSize(463, 521) << QPoint(88, 40);
    QTest::newRow("wider and taller: top-left corner") << QRect(0, 0, 400, 300) << QSize(463, 521) << QPoint(0, 0);
    QTest::newRow("exactly the area") << QRect(10, 20, 463, 521) << QSize(463, 521) << QPoint(10, 20);
}

void TestScreenFit::framePlace()
{
    QFETCH(QRect, area);
    QFETCH(QSize, frame);
    QFETCH(QPoint, want);
    QCOMPARE(ScreenFit::FramePlace(area, frame), want);
}

void TestScreenFit::mayStay_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<bool>("want");

    const QRect wuxga(0, 0, 1920, 1200);
    QTest::newRow("centred") << wuxga << QRect(728, 339, 463, 521) << true;
    QTest::newRow("moved by the user, whole") << wuxga << QRect(99, 16, 463, 521) << true;
    QTest::newRow("against the bottom-right corner") << wuxga << QRect(1457, 679, 463, 521) << true;
    QTest::newRow("a pixel past the right edge") << wuxga << QRect(1458, 679, 463, 521) << false;
    QTest::newRow("a pixel above the top") << wuxga << QRect(728, -1, 463, 521) << false;
    QTest::newRow("after a shrink to 800x600") << QRect(0, 0, 800, 600) << QRect(728, 339, 463, 521) << false;
    QTest::newRow("under a new top panel") << QRect(0, 64, 1280, 536) << QRect(408, 39, 463, 521) << false;
    QTest::newRow("taller than the area, at its top") << QRect(0, 0, 640, 480) << QRect(88, 0, 463, 521) << true;
    QTest::newRow("taller than the area, below its top") << QRect(0, 0, 640, 480) << QRect(88, 16, 463, 521) << false;
    QTest::newRow("taller than the area, off its side") << QRect(0, 0, 640, 480) << QRect(200, 0, 463, 521) << false;
}

void TestScreenFit::mayStay()
{
    QFETCH(QRect, area);
    QFETCH(QRect, frame);
    QFETCH(bool, want);
    QCOMPARE(ScreenFit::MayStay(area, frame), want);
}

QTEST_APPLESS_MAIN(TestScreenFit)

#include "tst_screenfit.moc"
