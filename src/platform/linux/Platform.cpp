// SPDX-License-Identifier: GPL-3.0-or-later
// The platform on a Linux desktop: X11 or Wayland, POSIX signals, AT-SPI.
#include "platform/Platform.h"

#include "platform/linux/DBusReaderWatch.h"
#include "platform/linux/QuitSignals.h"
#include "platform/linux/WaylandOutputs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

// The XKB header names a field "explicit", as C may and C++ may not.
#define explicit xcb_explicit
#include <xcb/xcb.h>
#include <xcb/xkb.h>
#undef explicit

#include <cstdio>

namespace {

// An X server repeats a held key as a release and a new press at one
// instant, which Qt recognises only when both reach it together, and which
// Qt's accessibility bridge passes on without their time. Asked to, the
// server repeats with presses alone, and a held key is told from a new press
// by whether it is still down (see TKeyRepeatFilter).
void AskForRepeatsAsPresses()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    // xcb closes the connection rather than send a request of an extension
    // the server lacks; without XKB a held key repeats as it always has.
    const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!xkb || !xkb->present)
        return;
    // The server takes XKB requests from a client only after it has said
    // which version it speaks. Qt's keyboard has said so on this connection,
    // but saying it again costs no wait and leans on nothing inside Qt.
    const xcb_xkb_use_extension_cookie_t used =
        xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION);
    const xcb_xkb_per_client_flags_cookie_t asked = xcb_xkb_per_client_flags(
        connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
        XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
    // Nothing waits for the answers; a server that refuses repeats as before.
    xcb_discard_reply(connection, used.sequence);
    xcb_discard_reply(connection, asked.sequence);
}

} // namespace

namespace Platform {

void BeforeApplication()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.4 reads whether accessibility is on once, when the accessibility
    // bus appears, and never hears it turn on later: a screen reader started
    // after the program would never find it. Qt offers no public way to
    // start its bridge later, so it starts with the program wherever an
    // accessibility bus runs; without one it costs nothing. Qt 6.8 follows
    // the bus's status itself. A setting of the user's own is kept.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
#endif
}

void AfterApplication()
{
    AskForRepeatsAsPresses();
}

bool DisplayNamed()
{
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    return false;
}

void ShowFailure(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
}

void CloseWithSession(QWidget &window)
{
    new TQuitSignals(&window); // owned by the window
}

bool DesktopPlacesAndScalesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

qreal WindowRatioOn(const QScreen &screen)
{
    if (DesktopPlacesAndScalesWindows())
        if (const qreal fractional = WaylandFractionalScale(screen); fractional > 0)
            return fractional;
    return screen.devicePixelRatio();
}

TScreenReaderWatch *WatchScreenReader(const QString &event, QObject *parent)
{
    return new TDBusReaderWatch(event, parent);
}

} // namespace Platform
