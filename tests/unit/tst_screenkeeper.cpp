// SPDX-License-Identifier: GPL-3.0-or-later
// The window kept whole and centred as its screen changes under it: Qt's
// offscreen platform with two screens side by side, "a" at a device pixel
// ratio of 1 and "b" at 2, each 1920 x 1200 logical pixels, changed the way a
// window system tells Qt of a change (Qt's private window system interface).
#include "FormFixture.h"
#include "Requirements.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>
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
    // Guards against a screen that shrinks under the window leaving it at a
    // zoom that no longer fits, or off the screen.
    void shrunkScreenLowersTheZoom();
    // Guards against a window that the window system resized against its
    // will staying at that size: it asks for its own again.
    void asksForItsSizeAgain();

private:
    std::unique_ptr<TProgramForm> Form;
};

void TestScreenKeeper::init()
{
    QScreen *a = ScreenNamed(QStringLiteral("a"));
    QVERIFY(a);
    ChangeScreen(a, QRect(0, 0, 1920, 1200), QRect(0, 0, 1920, 1200));
    QScreen *b = ScreenNamed(QStringLiteral("b"));
    QVERIFY(b);
    ChangeScreen(b, QRect(1920, 0, 3840, 2400), QRect(1920, 0, 3840, 2400));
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
    QCOMPARE(Form->page().Image().size(), Req::ClientSize() * 2);
    // Moved there by the user, it stays where it lies whole.
    QTRY_VERIFY(b->availableGeometry().contains(Form->frameGeometry()));
}

void TestScreenKeeper::shrunkScreenLowersTheZoom()
{
    QScreen *b = ScreenNamed(QStringLiteral("b"));
    Form->windowHandle()->setScreen(b);
    Form->move(b->geometry().topLeft());
    QTRY_COMPARE(Form->zoom(), 2);
    // 1366 x 768 device pixels: no room for the page at 2 (992 rows) and a
    // frame; at 1 the window is half the page's size in logical pixels,
    // rounded up.
    ChangeScreen(b, QRect(1920, 0, 1366, 768), QRect(1920, 0, 1366, 768));
    QTRY_COMPARE(Form->zoom(), 1);
    const QSize half((Req::ClientSize().width() + 1) / 2, (Req::ClientSize().height() + 1) / 2);
    QCOMPARE(Form->size(), half);
    QTRY_COMPARE(Form->frameGeometry(), CentredOn(b->availableGeometry(), *Form));
}

void TestScreenKeeper::asksForItsSizeAgain()
{
    const QRect was = Form->geometry();
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        Form->windowHandle(), QRect(was.topLeft(), QSize(300, 300)));
    QCOMPARE(Form->size(), QSize(300, 300));
    QTRY_COMPARE(Form->size(), Req::ClientSize());
}

int main(int argc, char *argv[])
{
    // Two screens in device pixels, and nothing of the caller's scaling but
    // the test's own.
    QTemporaryFile config;
    if (!config.open())
        return 2;
    config.write(R"({"screens":[{"name":"a","x":0,"y":0,"width":1920,"height":1200},)"
                 R"({"name":"b","x":1920,"y":0,"width":3840,"height":2400}]})");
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
