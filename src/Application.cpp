// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Accessibility.h"
#include "PngImage.h"
#include "ProgramUnit.h"
#include "QuitSignals.h"
#include "StartFailure.h"

#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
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

std::vector<THeldMessage> HeldMessages;

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        QStringList held;
        for (const THeldMessage &m : HeldMessages)
            held += m.Text;
        std::fputs(StartFailure::Report(StartFailure::DisplayNamed(), held, text).toLocal8Bit().constData(), stderr);
        std::_Exit(1);
    }
    HeldMessages.push_back({type, context.category, text});
}

void PassOnHeldMessages(QtMessageHandler handler)
{
    for (const THeldMessage &m : std::exchange(HeldMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.Category.constData());
        handler(m.Type, context, m.Text);
    }
}

} // namespace

void SetScalingPolicy()
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

int RunProgram(int argc, char *argv[], std::unique_ptr<TRandomSource> random,
               const std::function<void(TProgramForm &)> &beforeShow)
{
    SetScalingPolicy();

    const QtMessageHandler usual = qInstallMessageHandler(HoldMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(usual);
    PassOnHeldMessages(usual);

    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(PngImage::FromResource(QStringLiteral(":/art/icon.png")))));

    // Before anything could make Qt ask for the window's accessible object.
    Accessibility::InstallFactory();
    TProgramForm ProgramForm(std::move(random));
    new TQuitSignals(&ProgramForm); // owned by the window
    if (beforeShow)
        beforeShow(ProgramForm);
    ProgramForm.show();
    return QApplication::exec();
}
