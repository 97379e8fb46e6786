// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Accessibility.h"
#include "PngImage.h"
#include "ProgramUnit.h"
#include "QuitSignals.h"
#include "ScreenFit.h"
#include "StartFailure.h"

#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QStringList>

// The XKB header names a field "explicit", as C may and C++ may not.
#define explicit xcb_explicit
#include <xcb/xcb.h>
#include <xcb/xkb.h>
#undef explicit

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// Qt aborts when it cannot start its platform, after a page about platform
// plugins. While the application object starts, Qt's messages are held back:
// a fatal one becomes a short report of what failed (StartFailure) and exit
// status 1; otherwise they are passed on as usual once the start has gone
// well.
struct THeldMessage
{
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};

// Qt's threads log too (the xcb event reader among them), so the messages
// are held under a lock. Once they have been passed on, one that comes late
// from a thread still in HoldMessage goes straight to the usual handler.
struct THeldMessages
{
    std::mutex Lock;
    std::vector<THeldMessage> Messages;
    QtMessageHandler PassTo = nullptr;
};

THeldMessages Held;

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock lock(Held.Lock);
    if (type == QtFatalMsg) {
        QStringList held;
        for (const THeldMessage &m : Held.Messages)
            held += m.Text;
        std::fputs(StartFailure::Report(StartFailure::DisplayNamed(), held, text).toLocal8Bit().constData(), stderr);
        std::_Exit(1);
    }
    if (const QtMessageHandler passTo = Held.PassTo) {
        lock.unlock();
        passTo(type, context, text);
        return;
    }
    Held.Messages.push_back({type, context.category, text});
}

void StartHolding()
{
    const std::lock_guard lock(Held.Lock);
    Held.Messages.clear();
    Held.PassTo = nullptr;
}

void PassOnHeldMessages(QtMessageHandler handler)
{
    std::vector<THeldMessage> messages;
    {
        const std::lock_guard lock(Held.Lock);
        messages = std::exchange(Held.Messages, {});
        Held.PassTo = handler;
    }
    for (const THeldMessage &m : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.Category.constData());
        handler(m.Type, context, m.Text);
    }
}

// An X server repeats a held key as a release and a new press at one
// instant, which Qt recognises only when both reach it together, and which
// Qt's accessibility bridge passes on without their time. Asked to, the
// server repeats with presses alone, and the window tells a held key from a
// new press by whether it is still down.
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

// Says what stopped the program, in one line, and gives its exit status.
int Failed(const QString &what)
{
    std::fputs(StartFailure::Failed(what).toLocal8Bit().constData(), stderr);
    return 1;
}

int Run(int argc, char *argv[], std::unique_ptr<TRandomSource> random,
        const std::function<void(TProgramForm &)> &beforeShow)
{
    Accessibility::KeepReachable();
    StartHolding();
    const QtMessageHandler usual = qInstallMessageHandler(HoldMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(usual);
    PassOnHeldMessages(usual);

    // The name the desktop entry goes by: a Wayland desktop matches the
    // window to its entry, name and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVENNA_APP_ID));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(PngImage::FromResource(QStringLiteral(":/art/icon.png")))));
    AskForRepeatsAsPresses();

    // Before anything could make Qt ask for the window's accessible object.
    Accessibility::InstallFactory();
    TProgramForm ProgramForm(std::move(random));
    Accessibility::TellPages(ProgramForm);
    // What goes wrong later, a picture first drawn that cannot be decoded,
    // ends the program the same way.
    QObject::connect(&ProgramForm, &TProgramForm::failed, &ProgramForm, [](const QString &what) {
        Failed(what);
        QCoreApplication::exit(1);
    });
    new TQuitSignals(&ProgramForm); // owned by the window
    if (beforeShow)
        beforeShow(ProgramForm);
    ProgramForm.show();
    return QApplication::exec();
}

} // namespace

void DropUnusableScaleSettings()
{
    for (const auto &[variable, perScreen] :
         {std::pair("QT_SCALE_FACTOR", false), std::pair("QT_SCREEN_SCALE_FACTORS", true)}) {
        if (!qEnvironmentVariableIsSet(variable))
            continue;
        const QString value = qEnvironmentVariable(variable);
        if (ScreenFit::UsableScaleSetting(value, perScreen))
            continue;
        std::fprintf(stderr, "orvenna: %s=%s is not a positive scale; ignored\n", variable,
                     value.toLocal8Bit().constData());
        qunsetenv(variable);
    }
}

int RunProgram(int argc, char *argv[], std::unique_ptr<TRandomSource> random,
               const std::function<void(TProgramForm &)> &beforeShow)
{
    DropUnusableScaleSettings();
    // What fails on the way (a picture that cannot be read, a pipe that
    // cannot be made, memory) throws; by the time it is reported here the
    // window and the application object are gone.
    try {
        return Run(argc, argv, std::move(random), beforeShow);
    } catch (const std::bad_alloc &) {
        return Failed(QStringLiteral("out of memory"));
    } catch (const std::exception &failure) {
        return Failed(QString::fromUtf8(failure.what()));
    } catch (...) {
        return Failed(QStringLiteral("stopped by an error that has no description"));
    }
}
