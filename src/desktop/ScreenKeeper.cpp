// SPDX-License-Identifier: GPL-3.0-or-later
// Chooses the zoom and the window's size for its screen, and keeps the
// window whole and centred on it as the screen changes.
#include "desktop/ScreenKeeper.h"

#include "window/FormWindow.h"
#include "desktop/ScreenFit.h"
#include "platform/Platform.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// The page's size at a zoom of 1: the form's client size.
QSize DesignSize()
{
    return {TProgramForm::DefinedSize.Width, TProgramForm::DefinedSize.Height};
}

// Where the program places its window (X11), the frame is only
// known once the window manager has framed the window, after the zoom is
// chosen. Room for a title bar up to 64 device pixels high and borders up
// to 8 covers the usual themes at a desktop scale of 2; the panels are left
// out of the screen's available area already.
constexpr QMargins FrameAllowance(8, 64, 8, 8);

// Where the desktop places windows and scales them itself (Wayland), no
// client hears where the panels are: room, in logical pixels, for a title
// bar up to 32 high and borders up to 4 (Qt's own frame is 30 and 3, sway's
// and KDE's title bars are lower) and for one panel up to 44 (KDE Plasma's;
// GNOME's top bar is 32).
constexpr QMargins ScaledRoom(4, 32 + 44, 4, 4);

int ZoomFor(qreal ratio, const QScreen *screen)
{
    const int maxZoom = TProgramForm::MaxZoom();
    const QSize page = DesignSize();
    if (!screen)
        return ScreenFit::WholeZoom(ratio, maxZoom);
    if (Platform::DesktopPlacesAndScalesWindows())
        return ScreenFit::ScaledZoom(ratio, maxZoom, page, ScaledRoom, screen->availableGeometry().size());
    const QSize area = (QSizeF(screen->availableGeometry().size()) * ratio).toSize();
    return ScreenFit::Zoom(ratio, maxZoom, page, FrameAllowance, area);
}

// The ratio a window on screen will be drawn at, asked before it shows.
qreal RatioOn(const QScreen *screen)
{
    return screen ? Platform::WindowRatioOn(*screen) : 1.0;
}

} // namespace

int ZoomOn(const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return ZoomFor(RatioOn(screen), screen);
}

TScreenKeeper::TScreenKeeper(TFormWindow &form)
    : QObject(&form)
    , Form(form)
    , PlacesItself(!Platform::DesktopPlacesAndScalesWindows())
    , RatioBeforeShow(RatioOn(form.screen()))
{
    // The window's QWindow made now, its platform window still to come: Qt
    // gives a QWindow it makes at the first show the widget's fixed size but
    // not its base size, which the platform window then would not tell.
    Form.setAttribute(Qt::WA_NativeWindow);
    Fit();
    Centre();
    Form.installEventFilter(this);
    Watch(Form.screen());
}

qreal TScreenKeeper::Ratio() const
{
    const QWindow *shown = Form.windowHandle();
    const QScreen *screen = Form.screen();
    if (!shown)
        return RatioOn(screen);
    // Where the program places its window, the window has its screen's
    // ratio from the start.
    if (PlacesItself || HeardRatio || !screen || shown->devicePixelRatio() != screen->devicePixelRatio())
        return shown->devicePixelRatio();
    // A window just shown on Wayland has its screen's whole ratio until the
    // compositor tells it the fractional one. The compositor is asked no
    // more once a window is on the screen: a surface's output events would
    // name the outputs asked about, which Qt does not know.
    return RatioBeforeShow;
}

bool TScreenKeeper::Fit()
{
    const qreal ratio = Ratio();
    const int zoom = ZoomFor(ratio, Form.screen());
    Form.SetZoom(zoom);
    // The size asked for, not the window's: a shown window takes a new size
    // only once the window system has answered.
    const QSize was = Form.minimumSize();
    const QSize logical = LogicalSize(DesignSize() * zoom, ratio);
    // At a ratio of 1.5 Qt asks the window manager to resize in steps of
    // two device pixels (one logical pixel, rounded) from a base of none,
    // and openbox keeps to them: a window of 461 would come out 460. With
    // the window's own size as the base, it is reached in no steps at all.
    // The fixed size tells the window manager that it cannot be resized.
    Form.setBaseSize(logical);
    Form.setFixedSize(logical);
    return logical != was;
}

QSize TScreenKeeper::LogicalSize(QSize device, qreal ratio) const
{
    // On X11 a window is its device size, whatever the ratio:
    // its logical size times the ratio, rounded. A Wayland compositor puts
    // the surface's logical size times the scale on the screen and
    // resamples where that is not whole; where Qt draws the frame itself (no
    // decoration from the compositor), the frame is part of the surface.
    if (PlacesItself)
        return ScreenFit::LogicalSize(device, ratio);
    const QMargins frame = Form.windowHandle() ? Form.windowHandle()->frameMargins() : QMargins();
    return ScreenFit::WholeLogicalSize(device, ratio, frame);
}

void TScreenKeeper::Centre()
{
    // The frame when its size is known, else the client area, centred on the
    // screen without its panels; a frame too large for them keeps its title
    // bar on the screen. Where the desktop places windows, it centres them.
    const QScreen *screen = Form.screen();
    if (!screen || !PlacesItself)
        return;
    // The frame around the size asked for, which a shown window may not
    // have taken yet.
    const QSize frame = Form.frameGeometry().size() - Form.size() + Form.minimumSize();
    Form.move(ScreenFit::FramePlace(screen->availableGeometry(), frame));
}

bool TScreenKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &Form) {
        if (event->type() == QEvent::Expose)
            Exposed();
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
        Shown();
        break;
    case QEvent::Resize:
        Resized();
        break;
    case QEvent::Move:
        Moved();
        break;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
        // Qt 6.6 tells a window whose ratio changed on the same screen;
        // before it, the screen's new geometry (Watch) stands in. Qt's
        // Wayland plugin tells it while it is still taking in the new scale.
        HeardRatio = true;
        KeepSoon();
        break;
#endif
    default:
        break;
    }
    return false;
}

void TScreenKeeper::Shown()
{
    // The window's platform window, which tells of a move to another
    // screen, exists from the first show on.
    if (Placed || !Form.windowHandle())
        return;
    Placed = true;
    connect(Form.windowHandle(), &QWindow::screenChanged, this, [this](QScreen *screen) {
        Watch(screen);
        Keep();
    });
    Form.windowHandle()->installEventFilter(this);
    // The frame Qt draws itself is made as the window is shown, before the
    // compositor's first configure: sized for it at once, the window maps
    // at its final size.
    QTimer::singleShot(0, this, [this] {
        if (Form.windowHandle() && Form.windowHandle()->frameMargins() != FrameSeen) {
            FrameSeen = Form.windowHandle()->frameMargins();
            Keep();
        }
    });
}

void TScreenKeeper::Exposed()
{
    // The platform window is exposed once Qt has made the frame it draws
    // itself, whose margins the window's size depends on.
    const QMargins frame = Form.windowHandle()->frameMargins();
    if (frame == FrameSeen)
        return;
    FrameSeen = frame;
    KeepSoon();
}

void TScreenKeeper::Resized()
{
    // A size the window did not ask for (its fixed one is min and max) is
    // put right once Qt has finished with the configure that set it.
    if (Form.size() == Wanted)
        Asked = 0;
    else if (Form.minimumSize() == Form.maximumSize() && Form.size() != Form.minimumSize())
        KeepSoon();
}

void TScreenKeeper::Moved()
{
    // The window manager tells the frame's size only once it has framed the
    // window, just before the first paint: centre the whole frame then.
    if (FrameCentred || Form.frameGeometry().size() == Form.size())
        return;
    FrameCentred = true;
    Centre();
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
    // A new density that changes the ratio changes the screen's logical
    // geometry too, and Qt tells that after the new density: kept on the
    // density's own signal, the window was centred on the area it had left.
    connect(screen, &QScreen::geometryChanged, this, &TScreenKeeper::Keep);
    connect(screen, &QScreen::availableGeometryChanged, this, &TScreenKeeper::Keep);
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
    if (!Form.isVisible() || !Form.screen() || !PlacesItself)
        return;
    if (resized || !ScreenFit::MayStay(Form.screen()->availableGeometry(), Form.frameGeometry()))
        Centre();
}
