// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a high-density screen. Qt's offscreen platform is given one
// screen of the case named on the command line, with the same rounding of
// the scale factor the program's main() asks for; the window must keep its
// logical size and show every page pixel as a whole square block. A case is
// one of the two below or a screen of the requirements' screen table, whose
// scale the window must take there.
//
//   tst_hidpi CASE [Qt Test options]
#include "Application.h"
#include "FormFixture.h"
#include "Requirements.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryFile>
#include <QTest>

#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <optional>
#include <string>

namespace {

struct TScreenCase
{
    std::string Name;
    double Dpr;      // the platform's own device pixel ratio
    int LogicalDpi;  // the desktop's font resolution; 96 is a scale of 1
    int WantRatio;   // what the window must end up with
    QSize Size{1920, 1080};
};

// "double": a screen of twice the density, as Wayland and macOS report one.
// "fractional": a desktop set to 144 dpi, as X11 reports a scale of 1.5.
const TScreenCase Cases[] = {
    {"double", 2.0, 96, 2},
    {"fractional", 1.0, 144, 2},
};

std::optional<TScreenCase> FindCase(const std::string &name)
{
    for (const TScreenCase &c : Cases)
        if (c.Name == name)
            return c;
    // The offscreen platform has no panels: only the table's screens without one.
    for (const QJsonValue &v : Req::At(QStringLiteral("screens.cases")).toArray()) {
        const QJsonObject c = v.toObject();
        if (c.value(u"name").toString().toStdString() == name && c.value(u"top_panel").toInt() == 0)
            return TScreenCase{name, 1.0, c.value(u"dpi").toInt(96), c.value(u"factor").toInt(),
                               Req::Size(c.value(u"size"))};
    }
    return std::nullopt;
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
    void init();
    void cleanup();
    // Guards against a window sized in device pixels: twice too large on screen.
    void windowKeepsLogicalSize();
    // Guards against a fractional ratio, whose page pixels come out 1 and 2
    // device pixels wide in turn.
    void ratioIsWhole();
    // Guards against a smoothed or unscaled page: each page pixel must be a
    // block of the ratio's size, in the page's own colour.
    void pagePixelsAreSquareBlocks();
    // Guards against a page made at device size, which would put every
    // picture and line of text at the wrong place.
    void pageKeepsLogicalSize();

private:
    const TScreenCase &Screen;
    std::unique_ptr<TProgramForm> Form;
};

void TestHiDpi::init()
{
    Form = ShownForm();
    QVERIFY(Form);
}

void TestHiDpi::cleanup()
{
    Form.reset();
}

void TestHiDpi::windowKeepsLogicalSize()
{
    QCOMPARE(Form->size(), Req::ClientSize());
}

void TestHiDpi::ratioIsWhole()
{
    QCOMPARE(Form->devicePixelRatioF(), qreal(Screen.WantRatio));
}

void TestHiDpi::pagePixelsAreSquareBlocks()
{
    const int r = Screen.WantRatio;
    QImage shown = Form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1);
    QCOMPARE(shown.size(), Req::ClientSize() * r);

    const QImage &page = Form->page().Image();
    QImage blocks = page.scaled(page.size() * r, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    blocks.setDevicePixelRatio(1);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != blocks.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2) is #%3, page pixel (%4, %5) is #%6")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shown.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))
                                     .arg(x / r)
                                     .arg(y / r)
                                     .arg(page.pixel(x / r, y / r) & 0xffffff, 6, 16, QLatin1Char('0'))));
}

void TestHiDpi::pageKeepsLogicalSize()
{
    const QImage &page = Form->page().Image();
    QCOMPARE(page.size(), Req::ClientSize());
    QCOMPARE(page.devicePixelRatio(), 1.0);
}

int main(int argc, char *argv[])
{
    const std::optional<TScreenCase> screen = argc > 1 ? FindCase(argv[1]) : std::nullopt;
    if (!screen) {
        std::fputs("usage: tst_hidpi double|fractional|SCREEN [Qt Test options]\n", stderr);
        return 2;
    }
    // The case's name is ours; Qt Test gets the rest.
    argv[1] = argv[0];
    --argc;
    ++argv;

    // The screen the case describes, and nothing of the caller's scaling.
    QTemporaryFile config;
    if (!config.open())
        return 2;
    config.write(QStringLiteral(R"({"screens":[{"name":"s","x":0,"y":0,"width":%3,"height":%4,)"
                                R"("logicalDpi":%1,"logicalBaseDpi":96,"dpr":%2}]})")
                     .arg(screen->LogicalDpi)
                     .arg(screen->Dpr)
                     .arg(screen->Size.width())
                     .arg(screen->Size.height())
                     .toUtf8());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    for (const char *v : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY",
                          "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI"})
        qunsetenv(v);

    // The program's own policy, as RunProgram sets it.
    SetScalingPolicy();
    QApplication application(argc, argv);
    TestHiDpi test(*screen);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
