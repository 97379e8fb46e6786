// SPDX-License-Identifier: GPL-3.0-or-later
// The program from start to end, and every way it can fail on the way.
#include "desktop/Application.h"

#include "access/Accessibility.h"
#include "desktop/ProgramWindow.h"
#include "desktop/ScreenFit.h"
#include "desktop/StartFailure.h"
#include "platform/Platform.h"
#include "window/FormWindow.h"

#include <QApplication>
#include <QByteArray>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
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
        Platform::ShowFailure(StartFailure::Report(Platform::DisplayNamed(), held, text));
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

// Says what stopped the program, in one line, and gives its exit status.
int Failed(const QString &what)
{
    Platform::ShowFailure(StartFailure::Failed(what));
    return 1;
}

// The application object and the window, made in this order and gone in the
// other, and the argument count the application object keeps a reference to.
struct TProgram
{
    int ArgumentCount = 0;
    std::optional<QApplication> Application;
    std::unique_ptr<TFormWindow> Form;
};

// Everything up to the window on the screen; throws what fails on the way.
void Start(TProgram &program, char *argv[], std::unique_ptr<TRandomSource> random,
           const std::function<void(TFormWindow &)> &beforeShow, const TArt *art)
{
    Platform::BeforeApplication();
    StartHolding();
    const QtMessageHandler usual = qInstallMessageHandler(HoldMessage);
    program.Application.emplace(program.ArgumentCount, argv);
    qInstallMessageHandler(usual);
    PassOnHeldMessages(usual);

    // The name the desktop entry goes by: a Wayland desktop matches the
    // window to its entry, name and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVENNA_APP_ID));
    Platform::AfterApplication();

    // Before anything could make Qt ask for the window's accessible object.
    Accessibility::InstallFactory();
    program.Form = MakeProgramWindow(std::move(random), art);
    TFormWindow &form = *program.Form;
    Accessibility::TellPages(form);
    // What goes wrong later, a picture first drawn that cannot be decoded,
    // ends the program the same way.
    QObject::connect(&form, &TFormWindow::failed, &form, [](const QString &what) {
        Failed(what);
        QCoreApplication::exit(1);
    });
    Platform::CloseWithSession(form);
    if (beforeShow)
        beforeShow(form);
    form.show();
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
               const std::function<void(TFormWindow &)> &beforeShow, const TArt *art)
{
    DropUnusableScaleSettings();
    // What fails on the way (a picture that cannot be read, a pipe that
    // cannot be made, memory) throws; by the time it is reported here the
    // window and the application object are gone.
    TProgram program;
    program.ArgumentCount = argc;
    std::optional<QString> failure;
    try {
        Start(program, argv, std::move(random), beforeShow, art);
    } catch (const std::bad_alloc &) {
        failure = QStringLiteral("out of memory");
    } catch (const std::exception &started) {
        failure = QString::fromUtf8(started.what());
    } catch (...) {
        failure = QStringLiteral("stopped by an error that has no description");
    }
    if (failure) {
        program.Form.reset();
        program.Application.reset();
        return Failed(*failure);
    }
    // The event loop runs outside the try: nothing is thrown through Qt's
    // event handling (the window reports a later failure by failed).
    const int status = QApplication::exec();
    program.Form.reset();
    program.Application.reset();
    return status;
}
