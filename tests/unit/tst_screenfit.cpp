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
    // Guards against a Wayland window at a zoom that does not fit the
    // logical screen with room for a title bar and a panel (run off the
    // screen's edge), one measured without the rounding to whole device
    // pixels, and a zoom lowered where it fits.
    void scaledZoom_data();
    void scaledZoom();
    // Guards against a window a device pixel short of its page (the page's
    // edge cut off) or larger than it needs to be.
    void logicalSize_data();
    void logicalSize();
    // Guards against a Wayland window whose logical size times the scale
    // is no whole number of device pixels (the compositor resamples it
    // all), one whose frame is left out of that sum or whose rounded frame
    // leaves the page a device pixel short, and one larger than it needs.
    void wholeLogicalSize_data();
    void wholeLogicalSize();
    // Guards against a window left at a size it did not ask for staying so
    // (cut or padded), and against fighting a compositor that insists.
    void askAgain_data();
    void askAgain();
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
        const QSize screen = Req::Size(Req::Field(c, "size"));
        const QSize area(screen.width(), screen.height() - Req::Field(c, "top_panel").toInt());
        QTest::newRow(qPrintable(Req::Field(c, "name").toString()))
            << Req::Field(c, "dpi").toInt(96) / 96.0 << OpenboxFrame << area << Req::Field(c, "zoom").toInt();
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

void TestScreenFit::scaledZoom_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("want");
    // Logical screens of a 1920 x 1080 laptop at 125 % to 200 %: the page at
    // 2 is 662 logical pixels high at 1.5 and 568 at 1.75; with 80 of room
    // above and below it fits neither 720 nor 617. At 2 it is 496, beside 540.
    QTest::newRow("1080p at 1.25") << 1.25 << QSize(1536, 864) << 1;
    QTest::newRow("1080p at 1.5") << 1.5 << QSize(1280, 720) << 1;
    QTest::newRow("1080p at 1.75") << 1.75 << QSize(1097, 617) << 1;
    QTest::newRow("1080p at 2") << 2.0 << QSize(960, 540) << 1;
    QTest::newRow("1440p at 1.5") << 1.5 << QSize(1706, 960) << 2;
    QTest::newRow("2880x1800 at 1.75") << 1.75 << QSize(1645, 1028) << 2;
    QTest::newRow("2160p at 2.5") << 2.5 << QSize(1536, 864) << 3;
    // At the edge: 616 x 662 at 1.5 and 8 x 80 of room, exactly; a pixel
    // less either way, where 615 x 661 (the page's 922 x 992 over 1.5,
    // rounded up, but not whole at 1.5) would still have fitted.
    QTest::newRow("exactly fills at 1.5") << 1.5 << QSize(624, 742) << 2;
    QTest::newRow("a pixel too low at 1.5") << 1.5 << QSize(624, 741) << 1;
    QTest::newRow("a pixel too narrow at 1.5") << 1.5 << QSize(623, 742) << 1;
    QTest::newRow("too small even at 1") << 2.0 << QSize(320, 240) << 1;
}

void TestScreenFit::scaledZoom()
{
    QFETCH(qreal, ratio);
    QFETCH(QSize, screen);
    QFETCH(int, want);
    const QMargins room(4, 32 + 44, 4, 4); // a title bar and a panel above, borders beside and below
    QCOMPARE(ScreenFit::ScaledZoom(ratio, 3, Req::ClientSize(), room, screen), want);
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

void TestScreenFit::wholeLogicalSize_data()
{
    QTest::addColumn<QSize>("device");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("want");
    const QSize client = Req::ClientSize();
    // The frame Qt draws around a window where the compositor draws none
    // (mutter, Weston): 3 logical pixels around, a 30-pixel title bar.
    const QMargins qtFrame(3, 30, 3, 3);
    QTest::newRow("1") << client << 1.0 << QMargins() << client;
    QTest::newRow("zoom 2 at 2") << client * 2 << 2.0 << QMargins() << client;
    QTest::newRow("zoom 3 at 3") << client * 3 << 3.0 << QMargins() << client;
    QTest::newRow("zoom 2 at 2 in Qt's frame") << client * 2 << 2.0 << qtFrame << client;
    // At 1.25 only a multiple of 4 logical pixels is whole: 372 (465
    // device pixels) is the first past 461 / 1.25, 400 (500) past 496 / 1.25.
    QTest::newRow("zoom 1 at 1.25") << client << 1.25 << QMargins() << QSize(372, 400);
    // At 1.5 an even number is whole: 616 make 924 (615 would make 922.5);
    // 662 make 993.
    QTest::newRow("zoom 2 at 1.5") << client * 2 << 1.5 << QMargins() << QSize(616, 662);
    // At 1.75 a multiple of 4: 528 make 924, 568 make 994.
    QTest::newRow("zoom 2 at 1.75") << client * 2 << 1.75 << QMargins() << QSize(528, 568);
    // At 2.5 an even number: 554 make 1385, 596 make 1490.
    QTest::newRow("zoom 3 at 2.5") << client * 3 << 2.5 << QMargins() << QSize(554, 596);
    // 1.1 is 132/120: a multiple of 10 is whole; 450 make only 495 rows.
    QTest::newRow("zoom 1 at 1.1") << client << 1.1 << QMargins() << QSize(420, 460);
    QTest::newRow("a ratio a hair off 1.5 is 1.5") << client * 2 << 1.5000001 << QMargins() << QSize(616, 662);
    // In Qt's frame at 1.5: the surface 622 wide makes 933, less the frame's
    // 4.5 + 4.5 rounded to 5 + 5, leaves 923 for 922. 696 high makes 1044,
    // less 45 + 5, leaves 994 for 992; 694 would leave 991.
    QTest::newRow("zoom 2 at 1.5 in Qt's frame") << client * 2 << 1.5 << qtFrame << QSize(616, 663);
    // At 1.25: 376 make 470, less 4 + 4, leaves 462; 432 make 540, less 38 + 4,
    // leaves 498.
    QTest::newRow("zoom 1 at 1.25 in Qt's frame") << client << 1.25 << qtFrame << QSize(370, 399);
    QTest::newRow("no usable ratio: the device size") << client << 0.0 << QMargins() << client;
    QTest::newRow("not a number: the device size") << client << qQNaN() << QMargins() << client;
}

void TestScreenFit::wholeLogicalSize()
{
    QFETCH(QSize, device);
    QFETCH(qreal, ratio);
    QFETCH(QMargins, frame);
    QFETCH(QSize, want);
    QCOMPARE(ScreenFit::WholeLogicalSize(device, ratio, frame), want);
}

void TestScreenFit::askAgain_data()
{
    QTest::addColumn<QSize>("actual");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("want");
    // The window wants 616x662 (the page at 2 on a scale of 1.5).
    QTest::newRow("at its size") << QSize(616, 662) << 0 << false;
    QTest::newRow("configured to its first size") << QSize(461, 496) << 0 << true;
    QTest::newRow("configured to it once more") << QSize(461, 496) << 1 << true;
    QTest::newRow("a third time") << QSize(461, 496) << 2 << true;
    QTest::newRow("the compositor insists: let it be") << QSize(461, 496) << 3 << false;
    QTest::newRow("a pixel narrower") << QSize(615, 662) << 0 << true;
}

void TestScreenFit::askAgain()
{
    QFETCH(QSize, actual);
    QFETCH(int, asked);
    QFETCH(bool, want);
    QCOMPARE(ScreenFit::AskAgain(QSize(616, 662), actual, asked), want);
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
