// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenKeeper.h"

#include "ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// A Wayland compositor places windows itself and tells no one where.
bool PlacesItsOwnWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

void CentreFrameOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen || PlacesItsOwnWindows())
        return;
    window.move(ScreenFit::FramePlace(screen->availableGeometry(), window.frameGeometry().size()));
}

TScreenKeeper::TScreenKeeper(QWidget *window, std::function<bool()> fit)
    : QObject(window)
    , Window(window)
    , FitWindow(std::move(fit))
{
    Window->installEventFilter(this);
    Watch(Window->screen());
}

bool TScreenKeeper::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        // The window's platform window, which tells of a move to another
        // screen, exists from the first show on.
        if (!Placed && Window->windowHandle()) {
            Placed = true;
            connect(Window->windowHandle(), &QWindow::screenChanged, this, [this](QScreen *screen) {
                Watch(screen);
                Keep();
            });
        }
        break;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
        // Qt 6.6 tells a window whose ratio changed on the same screen;
        // before it, the screen's density signals below stand in.
        Keep();
        break;
#endif
    default:
        break;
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
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &TScreenKeeper::Keep);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &TScreenKeeper::Keep);
}

void TScreenKeeper::Keep()
{
    const bool resized = FitWindow();
    if (!Window->isVisible() || !Window->screen() || PlacesItsOwnWindows())
        return;
    if (resized || !ScreenFit::MayStay(Window->screen()->availableGeometry(), Window->frameGeometry()))
        CentreFrameOnScreen(*Window);
}
