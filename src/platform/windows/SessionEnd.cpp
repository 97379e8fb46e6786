// SPDX-License-Identifier: GPL-3.0-or-later
// The window closed, and the program ended, when the Windows session ends.
#include "platform/windows/SessionEnd.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdio>

#include <windows.h>

TSessionEnd::TSessionEnd(QWidget &window)
    : QObject(&window)
    , Window(window)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool TSessionEnd::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    // WM_ENDSESSION with FALSE: the end was called off, and the program
    // goes on. WM_QUERYENDSESSION is left to Qt, which agrees.
    if (msg->message != WM_ENDSESSION || !msg->wParam)
        return false;
    Window.close();
    // Windows would terminate the program the moment this message is
    // answered, with the event loop still running: it ends here instead,
    // its window closed and its output written, as a clean close ends it.
    std::fflush(nullptr);
    ExitProcess(0);
}
