// SPDX-License-Identifier: GPL-3.0-or-later
// The window on screens of every density. Qt's offscreen platform is given
// one screen of the case named on the command line, its density set the way
// a user sets it (QT_SCALE_FACTOR); the window must draw its page at the
// case's whole zoom, every page pixel one device pixel: lines rendered at
// that zoom, pictures made at it, the same layout, nothing blown up.
//
//   tst_hidpi CASE [Qt Test options]
//
// A case is a device pixel ratio ("ratio_1.5"), one of the requirements'
// screens, or a user's unusable setting ("bad_...").
#include "access/Accessibility.h"
#include "desktop/Application.h"
#include "FormFixture.h"
#include "PageCheck.h"
#include "page/Palette.h"
#include "Requirements.h"
#include "trick/EmbeddedArt.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>
#include <QtCore/private/qmetaobject_p.h>
#include <QtCore/private/qobject_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace {

struct TScreenCase
{
    std::string Name;
    QByteArray ScaleFactor; // QT_SCALE_FACTOR as the user sets it; empty: unset
    QByteArray ScreenScaleFactors; // QT_SCREEN_SCALE_FACTORS; empty: unset
    qreal Ratio; // the device pixel ratio Qt makes of it
    int Zoom; // what the window must draw at
    QSize Size{3840, 2400}; // device pixels: room for every zoom
};

// Densities of today's screens: a zoom is the ratio rounded, 1.5 and 2.5 up.
const TScreenCase Cases[] = {
    {"ratio_1", "1", {}, 1.0, 1},
    {"ratio_1.25", "1.25", {}, 1.25, 1},
    {"ratio_1.5", "1.5", {}, 1.5, 2},
    {"ratio_2", "2", {}, 2.0, 2},
    {"ratio_2.5", "2.5", {}, 2.5, 3},
    {"ratio_3", "3", {}, 3.0, 3},
    // A ratio past the art's zooms still gets the largest.
    {"ratio_4", "4", {}, 4.0, 3},
    // What a user may get wrong: Qt ignores these, and so the page stays whole.
    {"bad_not_a_number", "two", {}, 1.0, 1},
    {"bad_zero", "0", {}, 1.0, 1},
    {"bad_negative", "-2", {}, 1.0, 1},
    {"bad_screen_factors", {}, "s=x;0", 1.0, 1},
    {"bad_screen_factor_negative", {}, "-1.5", 1.0, 1},
    {"bad_infinite", "inf", {}, 1.0, 1},
    {"bad_screen_factor_infinite", {}, "s=inf", 1.0, 1},
};

std::optional<TScreenCase> FindCase(const std::string &name)
{
    for (const TScreenCase &c : Cases)
        if (c.Name == name)
            return c;
    // The offscreen platform has no panels: only the table's screens without one.
    for (const QJsonValue &v : Req::At(QStringLiteral("screens.cases")).toArray()) {
        const QJsonObject c = v.toObject();
        if (Req::Field(c, "name").toString().toStdString() == name && Req::Field(c, "top_panel").toInt() == 0) {
            const qreal ratio = Req::Field(c, "dpi").toInt(96) / 96.0;
            return TScreenCase{name, QByteArray::number(ratio), {}, ratio, Req::Field(c, "zoom").toInt(),
                               Req::Size(Req::Field(c, "size"))};
        }
    }
    return std::nullopt;
}

QImage DeviceImage(QWidget &widget)
{
    QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1);
    return shown;
}

// The pages a window showed (TFormWindow::pageShown) while it was made,
// seen through Qt's hook into every signal sent (the one Qt Test's -vs
// prints from): the window is made inside MakeProgramWindow, before anyone
// could connect to it.
int PagesShown = 0;

void CountPageShown(QObject *sender, int signal, void **)
{
    if (qobject_cast<TFormWindow *>(sender)
        && QMetaObjectPrivate::signal(sender->metaObject(), signal) == QMetaMethod::fromSignal(&TFormWindow::pageShown))
        ++PagesShown;
}

std::unique_ptr<TFormWindow> MadeCountingPages()
{
    PagesShown = 0;
    QSignalSpyCallbackSet counting{CountPageShown, nullptr, nullptr, nullptr};
    qt_register_signal_spy_callbacks(&counting);
    auto form = MakeProgramWindow(std::make_unique<TTwisterRandom>(42));
    qt_register_signal_spy_callbacks(nullptr);
    return form;
}

// The committed pictures made at zoom, as the program carries them.
TImageSet Pictures(const char *name, TImageSet::TTransparency transparency, int zoom)
{
    TImageSet set(transparency);
    set.Load(EmbeddedArt().Pictures(name, zoom));
    return set;
}

} // namespace

class TestHiDpi : public QObject
{
    Q_OBJECT

public:
    explicit TestHiDpi(const TScreenCase &screen)
        : Screen(screen)
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Guards against a ratio taken wrong: a zoom not rounded to the
    // nearest whole one, or lowered below 1 by a user's unusable setting.
    void zoomOfTheRatio();
    // Guards against the first deal drawn at another zoom and then again
    // at its screen's before the window shows: the window made at its
    // screen's zoom draws it once.
    void madeAtTheZoom();
    // Guards against a window sized in the wrong unit: too large or too
    // small on the screen, or a device image that is not the page's.
    void windowCoversThePage();
    // Guards against size steps counted from no base (at 1.5 openbox keeps
    // a window to steps of two device pixels: 461 comes out 460): the
    // window manager is told to count them from the window's own size.
    void sizeStepsFromItsOwnSize();
    // Guards against a page scaled on its way to the screen, smoothed or
    // blown up: the window's device pixels must be the page's, one to one.
    void devicePixelsAreThePage_data();
    void devicePixelsAreThePage();
    // Guards against lines blown up from zoom 1, rendered at the wrong size
    // or placed off their zoomed points, and colours off the palette.
    void linesAtTheZoom_data();
    void linesAtTheZoom();
    // Guards against cards blown up from zoom 1 (every second device column
    // a copy of the one before), made at another zoom, or out of their slots.
    void cardsAtTheZoom_data();
    void cardsAtTheZoom();
    // Guards against a busy cursor lost, or the thinking figure out of place, at a zoom.
    void thinkingAtTheZoom();
    // Guards against accessible objects placed in device pixels instead of
    // Qt's logical ones: a screen reader would point beside them.
    void accessibleRectangles();

private:
    const TScreenCase &Screen;
    std::unique_ptr<TFormWindow> Form;
};

void TestHiDpi::initTestCase()
{
    // As the program does before it makes its window.
    Accessibility::InstallFactory();
}

void TestHiDpi::init()
{
    Form = ShownForm();
    QVERIFY(Form);
}

void TestHiDpi::cleanup()
{
    Form.reset();
}

void TestHiDpi::zoomOfTheRatio()
{
    QCOMPARE(Form->devicePixelRatioF(), Screen.Ratio);
    QCOMPARE(Form->zoom(), Screen.Zoom);
}

void TestHiDpi::madeAtTheZoom()
{
    const std::unique_ptr<TFormWindow> made = MadeCountingPages();
    QVERIFY(!made->isVisible());
    QCOMPARE(made->zoom(), Screen.Zoom);
    QCOMPARE(PageOf(*made).size(), Req::ClientSize() * Screen.Zoom);
    // The first deal composed as the window is made is shown when the
    // window first paints; a page drawn again, at another zoom, would have
    // been shown at once.
    QCOMPARE(PagesShown, 0);
}

void TestHiDpi::windowCoversThePage()
{
    const QSize device = Req::ClientSize() * Screen.Zoom;
    const QImage shown = DeviceImage(*Form);
    // Exactly the page where the ratio allows; where Qt, which sizes windows
    // in whole logical pixels, cannot make it (922 wide at 1.5), one device
    // pixel more, as white as the page.
    QVERIFY2(shown.width() >= device.width() && shown.width() <= device.width() + 1
                 && shown.height() >= device.height() && shown.height() <= device.height() + 1,
             qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
    if (Screen.Ratio == std::floor(Screen.Ratio) && Screen.Zoom == Screen.Ratio)
        QCOMPARE(shown.size(), device);
    for (int x = device.width(); x < shown.width(); ++x)
        for (int y = 0; y < shown.height(); ++y)
            QCOMPARE(shown.pixel(x, y), qRgb(255, 255, 255));
    for (int y = device.height(); y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            QCOMPARE(shown.pixel(x, y), qRgb(255, 255, 255));
    // The window is as large as its page on the screen: its logical size is
    // the page's device size over the ratio.
    QVERIFY(std::abs(Form->width() * Screen.Ratio - device.width()) <= Screen.Ratio);
    QVERIFY(std::abs(Form->height() * Screen.Ratio - device.height()) <= Screen.Ratio);
    QCOMPARE(Form->minimumSize(), Form->maximumSize());
}

void TestHiDpi::sizeStepsFromItsOwnSize()
{
    QCOMPARE(Form->windowHandle()->baseSize(), Form->size());
}

void TestHiDpi::devicePixelsAreThePage_data()
{
    QTest::addColumn<int>("ticks"); // after a click on the first deal; -1: no click
    QTest::newRow("first deal") << -1;
    QTest::newRow("thinking") << 3;
    QTest::newRow("reveal") << 20;
}

void TestHiDpi::devicePixelsAreThePage()
{
    QFETCH(int, ticks);
    if (ticks >= 0)
        Play(*Form, ticks);
    const QImage page = PageOf(*Form);
    QCOMPARE(page.size(), Req::ClientSize() * Screen.Zoom);
    QCOMPARE(DeviceImage(*Form).copy(page.rect()), page.convertToFormat(QImage::Format_RGB32));
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (!Palette::Contains(page.pixel(x, y)))
                QFAIL(qPrintable(QStringLiteral("(%1, %2) is off the palette").arg(x).arg(y)));
}

void TestHiDpi::linesAtTheZoom_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ticks");
    for (const char *name : {"ask1", "ask2", "footer"})
        QTest::addRow("%s", name) << QString::fromLatin1(name) << -1;
    QTest::newRow("thinking") << QStringLiteral("thinking") << 3;
    QTest::newRow("almost") << QStringLiteral("almost") << 13;
    for (const char *name : {"reveal1", "reveal2"})
        QTest::addRow("%s", name) << QString::fromLatin1(name) << 20;
}

void TestHiDpi::linesAtTheZoom()
{
    QFETCH(QString, name);
    QFETCH(int, ticks);
    if (ticks >= 0)
        Play(*Form, ticks);
    const QImage shown = DeviceImage(*Form);
    QCOMPARE(PageCheck::LineShown(shown, Req::Line(name), Screen.Zoom), QString());
}

void TestHiDpi::cardsAtTheZoom_data()
{
    QTest::addColumn<bool>("reveal");
    QTest::newRow("first deal") << false;
    QTest::newRow("reveal") << true;
}

void TestHiDpi::cardsAtTheZoom()
{
    QFETCH(bool, reveal);
    if (reveal)
        Play(*Form, 20);
    const int k = Screen.Zoom;
    const QImage shown = DeviceImage(*Form);
    const TImageSet cards = Pictures("cards", TImageSet::TTransparency::Masked, k);
    std::vector<int> dealt;
    for (int slot = 0; slot < 6; ++slot) {
        const int picture = PageCheck::PictureIn(shown, cards, slot, k);
        QVERIFY2(picture >= 0, qPrintable(QStringLiteral("slot %1 holds no card made at %2").arg(slot).arg(k)));
        dealt.push_back(picture);
    }
    std::sort(dealt.begin(), dealt.end());
    std::vector<int> want = Req::Ints(reveal ? QStringLiteral("cards.second_faces") : QStringLiteral("cards.first_set"));
    if (reveal)
        want.push_back(Req::At(QStringLiteral("cards.back")).toInt());
    QCOMPARE(dealt, want);
    if (k == 1)
        return;
    // A card blown up from zoom 1 shows as device columns in pairs: each
    // column at an odd offset a copy of the one before it. Drawn at the
    // zoom, edges fall on odd offsets as often as on even ones.
    for (int slot = 0; slot < 6; ++slot) {
        const QRect card(Req::Slot(slot) * k, Req::CardSize() * k);
        int oddEdges = 0, evenEdges = 0;
        for (int x = card.left() + 1; x <= card.right(); ++x) {
            bool same = true;
            for (int y = card.top(); y <= card.bottom() && same; ++y)
                same = shown.pixel(x, y) == shown.pixel(x - 1, y);
            ((x - card.left()) % k ? oddEdges : evenEdges) += !same;
        }
        QVERIFY2(oddEdges * 2 >= evenEdges && oddEdges > 0,
                 qPrintable(QStringLiteral("slot %1: %2 columns differ from the one before at odd offsets, %3 at even")
                                .arg(slot).arg(oddEdges).arg(evenEdges)));
    }
}

void TestHiDpi::thinkingAtTheZoom()
{
    Click(*Form);
    QCOMPARE(Form->cursor().shape(), Qt::WaitCursor);
    HoldAnimation(*Form);
    Ticks(*Form, 2);
    const int k = Screen.Zoom;
    const TImageSet figure = Pictures("figure", TImageSet::TTransparency::Opaque, k);
    QCOMPARE(PageCheck::PictureAt(DeviceImage(*Form), figure, 2, Req::FigurePlace() * k), QString());
    Ticks(*Form, 18);
    QCOMPARE(Form->cursor().shape(), Qt::ArrowCursor);
}

void TestHiDpi::accessibleRectangles()
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(Form.get());
    QVERIFY(window);
    QCOMPARE(window->childCount(), 9); // six cards, two lines and the footer
    const QPoint origin = Form->mapToGlobal(QPoint(0, 0));
    for (int slot = 0; slot < 6; ++slot) {
        // Cards come before the lines below them, in reading order.
        QAccessibleInterface *card = window->child(slot < 3 ? slot : slot + 2);
        const QRectF want(QPointF(Req::Slot(slot)) * Screen.Zoom / Screen.Ratio,
                          QSizeF(Req::CardSize()) * Screen.Zoom / Screen.Ratio);
        const QRect rect = card->rect().translated(-origin);
        QVERIFY2(std::abs(rect.x() - want.x()) < 1 && std::abs(rect.y() - want.y()) < 1
                     && std::abs(rect.width() - want.width()) <= 1 && std::abs(rect.height() - want.height()) <= 1,
                 qPrintable(QStringLiteral("slot %1 at %2,%3 %4x%5").arg(slot).arg(rect.x()).arg(rect.y())
                                .arg(rect.width()).arg(rect.height())));
    }
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
}

int main(int argc, char *argv[])
{
    const std::optional<TScreenCase> screen = argc > 1 ? FindCase(argv[1]) : std::nullopt;
    if (!screen) {
        std::fputs("usage: tst_hidpi ratio_R|bad_...|SCREEN [Qt Test options]\n", stderr);
        return 2;
    }
    // The case's name is ours; Qt Test gets the rest.
    argv[1] = argv[0];
    --argc;
    ++argv;

    // The screen the case describes, in device pixels, and nothing of the
    // caller's scaling but the case's own.
    QTemporaryFile config;
    if (!config.open())
        return 2;
    config.write(QStringLiteral(R"({"screens":[{"name":"s","x":0,"y":0,"width":%1,"height":%2}]})")
                     .arg(screen->Size.width())
                     .arg(screen->Size.height())
                     .toUtf8());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    for (const char *v : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY",
                          "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI"})
        qunsetenv(v);
    if (!screen->ScaleFactor.isEmpty())
        qputenv("QT_SCALE_FACTOR", screen->ScaleFactor);
    if (!screen->ScreenScaleFactors.isEmpty())
        qputenv("QT_SCREEN_SCALE_FACTORS", screen->ScreenScaleFactors);

    // As the program does with what the user set.
    DropUnusableScaleSettings();
    QApplication application(argc, argv);
    TestHiDpi test(*screen);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
