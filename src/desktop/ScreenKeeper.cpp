// SPDX-License-Identifier: GPL-3.0-or-later
// Chooses the zoom and the window's size for its screen, and keeps the
// window whole and centred on it as the screen changes.
#include "desktop/ScreenKeeper.h"

#include "desktop/ScreenFit.h"
#include "platform/Platform.h"
#include "trick/ProgramUnit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// The frame is only known once the window manager has framed the window,
// after the zoom is chosen. Room for a title bar up to 64 device pixels high
// and borders up to 8 covers the usual themes at a desktop scale of 2.
constexpr QMargins FrameAllowance(8, 64, 8, 8);

// A Wayland compositor places windows itself and tells no one where, and
// scales each window's surface itself.
bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

int ZoomFor(qreal ratio, const QScreen *screen)
{
    const QSize area = screen ? (QSizeF(screen->availableGeometry().size()) * ratio).toSize() : QSize();
    const QMargins frame = Platform::WindowFramed() ? FrameAllowance : QMargins();
    return ScreenFit::Zoom(ratio, TProgramForm::MaxZoom(), TProgramForm::DefinedSize(), frame, area);
}

// The window's own ratio once it is on a screen, its screen's before.
qreal DevicePixelRatio(const QWidget &window)
{
    if (const QWindow *shown = window.windowHandle())
        return shown->devicePixelRatio();
    return window.screen() ? window.screen()->devicePixelRatio() : 1.0;
}

} // namespace

int ZoomOn(const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return ZoomFor(screen ? screen->devicePixelRatio() : 1.0, screen);
}

TScreenKeeper::TScreenKeeper(TProgramForm &form)
    : QObject(&form)
    , Form(form)
{
    Fit();
    Centre();
    Form.installEventFilter(this);
    Watch(Form.screen());
}

bool TScreenKeeper::Fit()
{
    const qreal ratio = DevicePixelRatio(Form);
    const int zoom = ZoomFor(ratio, Form.screen());
    Form.SetZoom(zoom);
    const QSize was = Form.size();
    const QSize logical = LogicalSize(TProgramForm::DefinedSize() * zoom, ratio);
    // At a ratio of 1.5 Qt asks the window manager to resize in steps of
    // two device pixels (one logical pixel, rounded) from a base of none,
    // and openbox keeps to them: a window of 461 would come out 460. With
    // the window's own size as the base, it is reached in no steps at all.
    // The fixed size tells the window manager that it cannot be resized.
    Form.setBaseSize(logical);
    Form.setFixedSize(logical);
    return Form.size() != was;
}

QSize TScreenKeeper::LogicalSize(QSize device, qreal ratio) const
{
    // On X11 and Windows a window is its device size, whatever the ratio:
    // its logical size times the ratio, rounded. A Wayland compositor puts
    // the surface's logical size times the scale on the screen and
    // resamples where that is not whole; where Qt draws the frame itself (no
    // decoration from the compositor), the frame is part of the surface.
    if (!OnWayland())
        return ScreenFit::LogicalSize(device, ratio);
    const QMargins frame = Form.windowHandle() ? Form.windowHandle()->frameMargins() : QMargins();
    return ScreenFit::WholeLogicalSize(device, ratio, frame);
}

void TScreenKeeper::Centre()
{
    // The frame when its size is known, else the client area, centred on the
    // screen without its panels; a frame too large for them keeps its title
    // bar on the screen.
    const QScreen *screen = Form.screen();
    if (!screen || OnWayland())
        return;
    Form.move(ScreenFit::FramePlace(screen->availableGeometry(), Form.frameGeometry().size()));
}

bool TScreenKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &Form) {
        // The platform window: exposed once Qt has made the frame it draws
        // itself, whose margins the window's size depends on.
        if (event->type() == QEvent::Expose && Form.windowHandle()
            && Form.windowHandle()->frameMargins() != FrameSeen) {
            FrameSeen = Form.windowHandle()->frameMargins();
            KeepSoon();
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
        // The window's platform window, which tells of a move to another
        // screen, exists from the first show on.
        if (!Placed && Form.windowHandle()) {
            Placed = true;
            connect(Form.windowHandle(), &QWindow::screenChanged, this, [this](QScreen *screen) {
                Watch(screen);
                Keep();
            });
            Form.windowHandle()->installEventFilter(this);
        }
        break;
    case QEvent::Resize:
        // A size the window did not ask for (its fixed one is min and max)
        // is put right once Qt has finished with the configure that set it.
        if (Form.size() == Wanted)
            Asked = 0;
        else if (Form.minimumSize() == Form.maximumSize() && Form.size() != Form.minimumSize())
            KeepSoon();
        break;
    case QEvent::Move:
        // The window manager tells the frame's size only once it has framed
        // the window, just before the first paint: centre the whole frame then.
        if (!FrameCentred && Form.frameGeometry().size() != Form.size()) {
            FrameCentred = true;
            Centre();
        }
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
    // few frames, and well before anyone notices.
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
    bool resized = Fit();
    // The window's fixed size is the one it wants; asked for again after a
    // compositor left it at another, a few times in a row at most.
    const QSize wanted = Form.minimumSize();
    if (wanted != Wanted || Form.size() == wanted) {
        Wanted = wanted;
        Asked = 0;
    }
    if (wanted == Form.maximumSize() && ScreenFit::AskAgain(wanted, Form.size(), Asked)) {
        ++Asked;
        Form.resize(wanted);
        resized = true;
    }
    if (!Form.isVisible() || !Form.screen() || OnWayland())
        return;
    if (resized || !ScreenFit::MayStay(Form.screen()->availableGeometry(), Form.frameGeometry()))
        Centre();
}
