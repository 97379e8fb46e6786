// SPDX-License-Identifier: GPL-3.0-or-later
// The window kept whole and centred as its screen changes under it: Qt's
// offscreen platform with three screens side by side, "a" at a device pixel
// ratio of 1 and "b" and "c" at 2, each 1920 x 1200 logical pixels, changed
// the way a window system tells Qt of a change (Qt's private window system
// interface). The ratio of "c" comes from its density (192 dpi), as on X11.
#include "FormFixture.h"
#include "platform/Platform.h"
#include "Requirements.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>

#include <optional>

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformnativeinterface.h>
#include <QtGui/qpa/qwindowsysteminterface.h>

namespace {

QScreen *ScreenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// Where the window's frame lies centred on area.
QRect CentredOn(const QRect &area, const QWidget &window)
{
    const QSize size = window.frameGeometry().size();
    return {area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size};
}

// The screen's geometry and available area changed, as the window system
// tells it: in device pixels.
void ChangeScreen(QScreen *screen, const QRect &device, const QRect &deviceAvailable)
{
    QWindowSystemInterface::handleScreenGeometryChange(screen, device, deviceAvailable);
    QWindowSystemInterface::flushWindowSystemEvents();
}

// The screen's density changed, as a user sets the desktop's scale: the
// offscreen platform's own configuration changed, which it tells Qt of.
void ChangeDpi(const QString &name, int dpi)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    using TGet = QJsonObject (*)(QPlatformNativeInterface *);
    using TSet = void (*)(const QJsonObject &, QPlatformNativeInterface *);
    const auto get = reinterpret_cast<TGet>(native->nativeResourceForIntegration("configuration"));
    const auto set = reinterpret_cast<TSet>(native->nativeResourceForIntegration("setConfiguration"));
    if (!get || !set)
        qFatal("tst_screenkeeper: the offscreen platform offers no configuration to change");
    QJsonObject configuration = get(native);
    QJsonArray screens = configuration.value(u"screens").toArray();
    bool found = false;
    for (auto it = screens.begin(); it != screens.end(); ++it) {
        QJsonObject screen = it->toObject();
        if (screen.value(u"name").toString() == name) {
            screen.insert(u"logicalDpi", dpi);
            *it = screen;
            found = true;
        }
    }
    if (!found)
        qFatal("tst_screenkeeper: the offscreen platform has no screen %s", qPrintable(name));
    configuration.insert(u"screens", screens);
    set(configuration, native);
    QWindowSystemInterface::flushWindowSystemEvents();
}

// For as long as it lives, Qt's platform is named as Qt's Wayland plugin is,
// so that the program takes the desktop to place and scale its windows.
class TAsOnWayland
{
public:
    TAsOnWayland()
        : Was(*QGuiApplicationPrivate::platform_name)
    {
        *QGuiApplicationPrivate::platform_name = QStringLiteral("wayland");
    }
    ~TAsOnWayland() { *QGuiApplicationPrivate::platform_name = Was; }
    TAsOnWayland(const TAsOnWayland &) = delete;
    TAsOnWayland &operator=(const TAsOnWayland &) = delete;

private:
    const QString Was;
};

} // namespace

class TestScreenKeeper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // Guards against a window left where Qt put it (the screen's top-left
    // corner) instead of centred on the area the panels leave.
    void centredWhenShown();
    // Guards against pulling back a window the user moved although it still
    // lies whole on the area after a change, and against leaving one that a
    // new panel covers.
    void movedWindowStaysWhileWhole();
    // Guards against a window that keeps its zoom or size after it moves to
    // a screen of another density (the screen's change unheard), or that
    // is not whole there.
    void anotherScreenAnotherZoom();
    // Guards against a window moved to another screen of the same density
    // keeping a zoom that does not fit there (the move to it unheard).
    void sameDensitySmallerScreen();
    // Guards against a screen that shrinks under the window leaving it at a
    // zoom that no longer fits (no room left for the frame, either), or off
    // the screen.
    void shrunkScreenLowersTheZoom_data();
    void shrunkScreenLowersTheZoom();
    // Guards against a window that keeps its zoom when the user changes the
    // density of the screen it is on (the change unheard), or that, grown
    // or shrunk for it, is centred on the screen's area as it was before.
    void newDensityNewZoom_data();
    void newDensityNewZoom();
    // Guards against a window that the window system resized against its
    // will staying at that size: it asks for its own again, also where the
    // desktop places windows and no move of the program's puts it right.
    void asksForItsSizeAgain_data();
    void asksForItsSizeAgain();

private:
    std::unique_ptr<TFormWindow> Form;
};

void TestScreenKeeper::init()
{
    QScreen *a = ScreenNamed(QStringLiteral("a"));
    QVERIFY(a);
    ChangeScreen(a, QRect(0, 0, 1920, 1200), QRect(0, 0, 1920, 1200));
    QScreen *b = ScreenNamed(QStringLiteral("b"));
    QVERIFY(b);
    ChangeScreen(b, QRect(1920, 0, 3840, 2400), QRect(1920, 0, 3840, 2400));
    QScreen *c = ScreenNamed(QStringLiteral("c"));
    QVERIFY(c);
    ChangeDpi(QStringLiteral("c"), 192);
    ChangeScreen(c, QRect(5760, 0, 3840, 2400), QRect(5760, 0, 3840, 2400));
    QCOMPARE(c->devicePixelRatio(), 2.0);
    Form = ShownForm();
    QVERIFY(Form);
    HoldAnimation(*Form);
    QCOMPARE(Form->screen(), a);
}

void TestScreenKeeper::cleanup()
{
    Form.reset();
}

void TestScreenKeeper::centredWhenShown()
{
    QCOMPARE(Form->zoom(), 1);
    QCOMPARE(Form->size(), Req::ClientSize());
    QTRY_COMPARE(Form->frameGeometry(), CentredOn(QRect(0, 0, 1920, 1200), *Form));
}

void TestScreenKeeper::movedWindowStaysWhileWhole()
{
    QScreen *a = Form->screen();
    Form->move(10, 20);
    QTRY_COMPARE(Form->pos(), QPoint(10, 20));
    // A panel along the bottom: the window still lies whole above it.
    ChangeScreen(a, QRect(0, 0, 1920, 1200), QRect(0, 0, 1920, 1150));
    QCoreApplication::processEvents();
    QCOMPARE(Form->pos(), QPoint(10, 20));
    // A panel along the top now covers the window's top rows.
    ChangeScreen(a, QRect(0, 0, 1920, 1200), QRect(0, 40, 1920, 1160));
    QTRY_COMPARE(Form->frameGeometry(), CentredOn(QRect(0, 40, 1920, 1160), *Form));
}

void TestScreenKeeper::anotherScreenAnotherZoom()
{
    QScreen *b = ScreenNamed(QStringLiteral("b"));
    Form->windowHandle()->setScreen(b);
    Form->move(b->geometry().topLeft());
    // At a ratio of 2 the page at zoom 2 is as large, in logical pixels, as
    // the page at 1 was.
    QTRY_COMPARE(Form->zoom(), 2);
    QCOMPARE(Form->size(), Req::ClientSize());
    QCOMPARE(PageOf(*Form).size(), Req::ClientSize() * 2);
    // Moved there by the user, it stays where it lies whole.
    QTRY_VERIFY(b->availableGeometry().contains(Form->frameGeometry()));
}

void TestScreenKeeper::sameDensitySmallerScreen()
{
    QScreen *b = ScreenNamed(QStringLiteral("b"));
    Form->move(b->geometry().topLeft());
    QTRY_COMPARE(Form->zoom(), 2);
    // A screen of b's density with room for the page at 1 only (1366 x 768
    // device pixels of its area); the window moved there by the user.
    QScreen *c = ScreenNamed(QStringLiteral("c"));
    ChangeScreen(c, QRect(5760, 0, 3840, 2400), QRect(5760, 0, 1366, 768));
    Form->move(c->geometry().topLeft());
    QTRY_COMPARE(Form->screen(), c);
    QTRY_COMPARE(Form->zoom(), 1);
    QTRY_VERIFY(c->availableGeometry().contains(Form->frameGeometry()));
}

void TestScreenKeeper::shrunkScreenLowersTheZoom_data()
{
    QTest::addColumn<QRect>("device"); // b's new area, in device pixels
    QTest::addColumn<QRect>("deviceAvailable");
    // No room for the page at 2 (992 rows) at all.
    QTest::newRow("1366 x 768") << QRect(1920, 0, 1366, 768) << QRect(1920, 0, 1366, 768);
    // Room for the page at 2 and 24 rows more, beside a panel: less than
    // any window manager's title bar at twice the density.
    const QSize page = Req::ClientSize() * 2;
    const QRect justThePage(1920, 0, page.width() + 100, page.height() + 24);
    QTest::newRow("the page at 2 without a title bar") << QRect(1920, 0, 3840, 2400) << justThePage;
}

void TestScreenKeeper::shrunkScreenLowersTheZoom()
{
    QFETCH(QRect, device);
    QFETCH(QRect, deviceAvailable);
    QScreen *b = ScreenNamed(QStringLiteral("b"));
    Form->windowHandle()->setScreen(b);
    Form->move(b->geometry().topLeft());
    QTRY_COMPARE(Form->zoom(), 2);
    // At 1 the window is half the page's size in logical pixels, rounded up.
    ChangeScreen(b, device, deviceAvailable);
    QTRY_COMPARE(Form->zoom(), 1);
    const QSize half((Req::ClientSize().width() + 1) / 2, (Req::ClientSize().height() + 1) / 2);
    QCOMPARE(Form->size(), half);
    QTRY_COMPARE(Form->frameGeometry(), CentredOn(b->availableGeometry(), *Form));
}

void TestScreenKeeper::newDensityNewZoom_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("resized");
    // The desktop's scale set from 200 % to 100 % or 150 %: the same screen
    // at 96 or 144 dpi, whose page comes at 1 (the window as large as it
    // was, in logical pixels) or, 1.5 rounded up, at 2 (a larger window).
    QTest::newRow("200 % to 100 %") << 96 << 1 << false;
    QTest::newRow("200 % to 150 %") << 144 << 2 << true;
}

void TestScreenKeeper::newDensityNewZoom()
{
    QFETCH(int, dpi);
    QFETCH(int, zoom);
    QFETCH(bool, resized);
    QScreen *c = ScreenNamed(QStringLiteral("c"));
    Form->move(c->geometry().topLeft());
    QTRY_COMPARE(Form->zoom(), 2);
    ChangeDpi(QStringLiteral("c"), dpi);
    QCOMPARE(c->devicePixelRatio(), dpi / 96.0);
    QTRY_COMPARE(Form->zoom(), zoom);
    QCOMPARE(PageOf(*Form).size(), Req::ClientSize() * zoom);
    if (resized)
        QTRY_COMPARE(Form->frameGeometry(), CentredOn(c->availableGeometry(), *Form));
    else
        QVERIFY2(c->availableGeometry().contains(Form->frameGeometry()), "the window left the screen");
}

void TestScreenKeeper::asksForItsSizeAgain_data()
{
    QTest::addColumn<bool>("wayland");
    QTest::newRow("where the program places its window") << false;
    QTest::newRow("where the desktop places it") << true;
}

void TestScreenKeeper::asksForItsSizeAgain()
{
    QFETCH(bool, wayland);
    std::optional<TAsOnWayland> asOnWayland;
    if (wayland) {
        asOnWayland.emplace();
        QVERIFY(Platform::DesktopPlacesAndScalesWindows());
        Form = ShownForm();
        QVERIFY(Form);
        HoldAnimation(*Form);
    }
    const QRect was = Form->geometry();
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        Form->windowHandle(), QRect(was.topLeft(), QSize(300, 300)));
    QCOMPARE(Form->size(), QSize(300, 300));
    QTRY_COMPARE(Form->size(), Req::ClientSize());
    Form.reset();
}

int main(int argc, char *argv[])
{
    // Three screens in device pixels, and nothing of the caller's scaling
    // but the test's own.
    QTemporaryFile config;
    if (!config.open())
        return 2;
    config.write(R"({"screens":[{"name":"a","x":0,"y":0,"width":1920,"height":1200},)"
                 R"({"name":"b","x":1920,"y":0,"width":3840,"height":2400},)"
                 R"({"name":"c","x":5760,"y":0,"width":3840,"height":2400,"logicalDpi":192}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    for (const char *v : {"QT_SCALE_FACTOR", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_ENABLE_HIGHDPI_SCALING",
                          "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI"})
        qunsetenv(v);
    qputenv("QT_SCREEN_SCALE_FACTORS", "a=1;b=2");
    QApplication application(argc, argv);
    TestScreenKeeper test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenkeeper.moc"
