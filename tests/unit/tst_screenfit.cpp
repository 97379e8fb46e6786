// SPDX-License-Identifier: GPL-3.0-or-later
// The window on screens of every size and density: which whole zoom it
// draws at, how large it is, where its frame goes on the area the panels
// leave, and when a window the user moved may stay where it is. Plain
// numbers and rectangles; no screen or window is made.
#include "Requirements.h"
#include "desktop/ScreenFit.h"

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
    // Guards against a ratio rounded the wrong way (1.5 must go up), a zoom
    // above the art's largest, and a ratio that is no usable number taken
    // as it stands.
    void wholeZoom_data();
    void wholeZoom();
    // Guards against the rounded-up zoom pushing the frame off a small
    // screen, a zoom lowered where the page fits, a zoom raised above the
    // ratio's, and an off-by-one at the area's very edge.
    void zoom_data();
    void zoom();
    // Guards against a window a device pixel short of its page (the page's
    // edge cut off) or larger than it needs to be.
    void logicalSize_data();
    void logicalSize();
    // Guards against a user's scale setting that would make Qt draw windows
    // of no size getting through, and a usable one being dropped.
    void usableScaleSetting_data();
    void usableScaleSetting();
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

void TestScreenFit::wholeZoom_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("want");
    QTest::newRow("1") << 1.0 << 1;
    QTest::newRow("1.25") << 1.25 << 1;
    QTest::newRow("1.49") << 1.49 << 1;
    QTest::newRow("1.5 goes up") << 1.5 << 2;
    QTest::newRow("1.75") << 1.75 << 2;
    QTest::newRow("2") << 2.0 << 2;
    QTest::newRow("2.5 goes up") << 2.5 << 3;
    QTest::newRow("3") << 3.0 << 3;
    QTest::newRow("4: the largest the art is made at") << 4.0 << 3;
    QTest::newRow("0.5") << 0.5 << 1;
    QTest::newRow("0") << 0.0 << 1;
    QTest::newRow("negative") << -2.0 << 1;
    QTest::newRow("not a number") << qQNaN() << 1;
    QTest::newRow("infinite") << qInf() << 1;
}

void TestScreenFit::wholeZoom()
{
    QFETCH(qreal, ratio);
    QFETCH(int, want);
    QCOMPARE(ScreenFit::WholeZoom(ratio, 3), want);
}

void TestScreenFit::zoom_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("want");

    // The screens of the requirements, their panels taken off.
    for (const QJsonValue &v : Req::At(QStringLiteral("screens.cases")).toArray()) {
        const QJsonObject c = v.toObject();
        const QSize screen = Req::Size(c.value(u"size"));
        const QSize area(screen.width(), screen.height() - c.value(u"top_panel").toInt());
        QTest::newRow(qPrintable(c.value(u"name").toString()))
            << c.value(u"dpi").toInt(96) / 96.0 << OpenboxFrame << area << c.value(u"zoom").toInt();
    }

    // At the edge: the frame around the page at 2, exactly filling the area.
    const QSize client = Req::ClientSize();
    const QSize framed = client * 2 + QSize(2, 31);
    QTest::newRow("exactly fills at 2") << 2.0 << OpenboxFrame << framed << 2;
    QTest::newRow("a pixel too narrow at 2") << 2.0 << OpenboxFrame << framed - QSize(1, 0) << 1;
    QTest::newRow("a pixel too low at 2") << 2.0 << OpenboxFrame << framed - QSize(0, 1) << 1;
    QTest::newRow("a large screen at 1 stays at 1") << 1.0 << OpenboxFrame << QSize(3840, 2160) << 1;
    QTest::newRow("a large screen at 3 keeps 3") << 3.0 << OpenboxFrame << QSize(3840, 2160) << 3;
    QTest::newRow("too small even at 1") << 3.0 << OpenboxFrame << QSize(320, 240) << 1;
    QTest::newRow("a tall title bar lowers it") << 2.0 << QMargins(0, 300, 0, 0) << QSize(1920, 1200) << 1;
}

void TestScreenFit::zoom()
{
    QFETCH(qreal, ratio);
    QFETCH(QMargins, frame);
    QFETCH(QSize, area);
    QFETCH(int, want);
    QCOMPARE(ScreenFit::Zoom(ratio, 3, Req::ClientSize(), frame, area), want);
}

void TestScreenFit::logicalSize_data()
{
    QTest::addColumn<QSize>("device");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("want");
    const QSize client = Req::ClientSize();
    QTest::newRow("1") << client << 1.0 << client;
    QTest::newRow("zoom 2 at 2") << client * 2 << 2.0 << client;
    QTest::newRow("zoom 3 at 3") << client * 3 << 3.0 << client;
    // 461 / 1.25 is 368.8: 369 logical pixels make 461.25, rounded 461.
    QTest::newRow("zoom 1 at 1.25") << client << 1.25 << QSize(369, 397);
    // 922 / 1.5 is 614.67: 614 make 921, a pixel short; 615 make 922.5, rounded 923.
    QTest::newRow("zoom 2 at 1.5") << client * 2 << 1.5 << QSize(615, 661);
    // 1383 / 2.5 is 553.2: 553 make 1382.5, rounded 1383.
    QTest::newRow("zoom 3 at 2.5") << client * 3 << 2.5 << QSize(553, 595);
    QTest::newRow("zoom 1 at 2, a small screen") << client << 2.0 << QSize(231, 248);
}

void TestScreenFit::logicalSize()
{
    QFETCH(QSize, device);
    QFETCH(qreal, ratio);
    QFETCH(QSize, want);
    QCOMPARE(ScreenFit::LogicalSize(device, ratio), want);
}

void TestScreenFit::usableScaleSetting_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("perScreen");
    QTest::addColumn<bool>("want");
    QTest::newRow("QT_SCALE_FACTOR 2") << "2" << false << true;
    QTest::newRow("QT_SCALE_FACTOR 1.5") << "1.5" << false << true;
    QTest::newRow("QT_SCALE_FACTOR 0.5") << "0.5" << false << true;
    QTest::newRow("QT_SCALE_FACTOR with spaces") << " 2 " << false << true;
    QTest::newRow("QT_SCALE_FACTOR 0") << "0" << false << false;
    QTest::newRow("QT_SCALE_FACTOR negative") << "-2" << false << false;
    QTest::newRow("QT_SCALE_FACTOR infinite") << "inf" << false << false;
    QTest::newRow("QT_SCALE_FACTOR not a number") << "nan" << false << false;
    QTest::newRow("QT_SCALE_FACTOR words") << "two" << false << false;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS by name") << "eDP-1=2;HDMI-1=1" << true << true;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS in order") << "2;1.5" << true << true;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS Qt skips what it cannot read") << "s=x;2" << true << true;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS 0") << "s=0" << true << false;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS negative") << "2;-1.5" << true << false;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS infinite") << "s=inf" << true << false;
}

void TestScreenFit::usableScaleSetting()
{
    QFETCH(QString, value);
    QFETCH(bool, perScreen);
    QFETCH(bool, want);
    QCOMPARE(ScreenFit::UsableScaleSetting(value, perScreen), want);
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
