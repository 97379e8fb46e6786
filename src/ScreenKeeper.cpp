// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenKeeper.h"

#include "ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <cmath>
#include <optional>

namespace {

// The frame is only known once the window manager has framed the window,
// after the scale is fixed. Room for a title bar up to 64 pixels high and
// borders up to 8 covers the usual themes at a desktop scale of 2.
constexpr QMargins FrameAllowance(8, 64, 8, 8);

// Where the user scales Qt's windows by hand.
constexpr const char *UserScaleVariables[] = {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                                              "QT_SCALE_FACTOR_ROUNDING_POLICY"};

} // namespace

void FitScaleToScreen(QScreen *screen, QSize clientSize)
{
    // Qt fixes a screen's scale factor when it creates the screen, before
    // the program can see how large the screen is, and has no public way to
    // change it later. The private QHighDpiScaling::setScreenFactor is what
    // Qt's own QT_SCREEN_SCALE_FACTORS uses; it changes the factor of one
    // screen at run time and stays put in the Qt 6.4 that Debian 12 ships.
    // Finding the factor from the X server before the application object
    // exists would take a connection and round trips of its own.
    if (!screen || !screen->handle())
        return;
    for (const char *variable : UserScaleVariables)
        if (qEnvironmentVariableIsSet(variable))
            return;
    // Qt's own factor, on top of the platform's (Wayland's buffer scale);
    // the platform's pixels are what the available area is measured in.
    const qreal desktopFactor = QHighDpiScaling::factor(screen);
    if (desktopFactor <= 1 || desktopFactor != std::floor(desktopFactor))
        return;
    const int factor = ScreenFit::ScaleFactor(int(desktopFactor), clientSize, FrameAllowance,
                                              screen->handle()->availableGeometry().size());
    if (factor == int(desktopFactor))
        return;
    // Qt 6.4 reads a screen's own factor only once some factor other than 1
    // has been set: the desktop's own comes first, so that 1 is heard too.
    QHighDpiScaling::setScreenFactor(screen, desktopFactor);
    QHighDpiScaling::setScreenFactor(screen, factor);
}

namespace {

struct TPlacement
{
    QRect Area;
    QRect Frame;
};

// The screen's available area and the window's frame in the platform's
// pixels, once the window has a platform window. Reckoned in Qt's own pixels
// at a scale of 2, the frame's 1-pixel borders would round to 0 or 2 and the
// frame miss its place by two pixels, or seem to leave the screen it lies on.
std::optional<TPlacement> InPlatformPixels(const QWidget &window)
{
    const QScreen *screen = window.screen();
    const QWindow *shown = window.windowHandle();
    const QPlatformWindow *platformWindow = shown ? shown->handle() : nullptr;
    if (!screen || !screen->handle() || !platformWindow)
        return std::nullopt;
    return TPlacement{screen->handle()->availableGeometry(),
                      platformWindow->geometry().marginsAdded(platformWindow->frameMargins())};
}

} // namespace

void CentreFrameOnScreen(QWidget &window)
{
    if (const std::optional<TPlacement> now = InPlatformPixels(window)) {
        const QPoint place = ScreenFit::FramePlace(now->Area, now->Frame.size());
        window.windowHandle()->setFramePosition(QHighDpi::fromNativePixels(place, window.screen()));
    } else if (const QScreen *screen = window.screen()) {
        window.move(ScreenFit::FramePlace(screen->availableGeometry(), window.frameGeometry().size()));
    }
}

TScreenKeeper::TScreenKeeper(QWidget *window)
    : QObject(window)
    , Window(window)
{
    // A Wayland compositor places windows itself and tells no one where.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    Window->installEventFilter(this);
    Watch(Window->screen());
}

bool TScreenKeeper::eventFilter(QObject *, QEvent *event)
{
    // The window's platform window, which tells of a move to another screen,
    // exists from the first show on; after that the window's events are
    // none of the keeper's business.
    if (event->type() == QEvent::Show && Window->windowHandle()) {
        Window->removeEventFilter(this);
        connect(Window->windowHandle(), &QWindow::screenChanged, this, [this](QScreen *screen) {
            Watch(screen);
            Keep();
        });
    }
    return false;
}

void TScreenKeeper::Watch(QScreen *screen)
{
    if (Watched)
        disconnect(Watched, nullptr, this, nullptr);
    Watched = screen;
    if (!screen)
        return;
    connect(screen, &QScreen::geometryChanged, this, &TScreenKeeper::Keep);
    connect(screen, &QScreen::availableGeometryChanged, this, &TScreenKeeper::Keep);
}

void TScreenKeeper::Keep()
{
    if (!Window->isVisible())
        return;
    const std::optional<TPlacement> now = InPlatformPixels(*Window);
    if (now && !ScreenFit::MayStay(now->Area, now->Frame))
        CentreFrameOnScreen(*Window);
}
