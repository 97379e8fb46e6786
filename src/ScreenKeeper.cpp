// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenKeeper.h"

#include "ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>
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

bool TScreenKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Window) {
        // The platform window: exposed once Qt has made the frame it draws
        // itself, whose margins the window's size depends on.
        if (event->type() == QEvent::Expose && Window->windowHandle()
            && Window->windowHandle()->frameMargins() != FrameSeen) {
            FrameSeen = Window->windowHandle()->frameMargins();
            KeepSoon();
        }
        return false;
    }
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
            Window->windowHandle()->installEventFilter(this);
        }
        break;
    case QEvent::Resize:
        // A size the window did not ask for (its fixed one is min and max)
        // is put right once Qt has finished with the configure that set it.
        if (Window->size() == Wanted)
            Asked = 0;
        else if (Window->minimumSize() == Window->maximumSize() && Window->size() != Window->minimumSize())
            KeepSoon();
        break;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
        // Qt 6.6 tells a window whose ratio changed on the same screen;
        // before it, the screen's density signals below stand in. Qt's
        // Wayland plugin tells it while it is still taking in the new scale.
        KeepSoon();
        break;
#endif
    default:
        break;
    }
    return false;
}

void TScreenKeeper::KeepSoon()
{
    if (KeepDue)
        return;
    // Qt's Wayland plugin queues the new scale as an event of the window
    // system, which may come after a call queued now; 50 ms is well within a
    // frame or three, and well before anyone notices.
    constexpr int Moment = 50; // ms
    KeepDue = true;
    QTimer::singleShot(Moment, this, [this] {
        KeepDue = false;
        Keep();
    });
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
    bool resized = FitWindow();
    // The window's fixed size is the one it wants; asked for again after a
    // compositor left it at another, a few times in a row at most.
    const QSize wanted = Window->minimumSize();
    if (wanted != Wanted || Window->size() == wanted) {
        Wanted = wanted;
        Asked = 0;
    }
    if (wanted == Window->maximumSize() && ScreenFit::AskAgain(wanted, Window->size(), Asked)) {
        ++Asked;
        Window->resize(wanted);
        resized = true;
    }
    if (!Window->isVisible() || !Window->screen() || PlacesItsOwnWindows())
        return;
    if (resized || !ScreenFit::MayStay(Window->screen()->availableGeometry(), Window->frameGeometry()))
        CentreFrameOnScreen(*Window);
}
