// SPDX-License-Identifier: GPL-3.0-or-later
// Windows ends a program when the user signs out or shuts down with
// WM_QUERYENDSESSION and WM_ENDSESSION, and terminates it as soon as it has
// answered the second. The window is closed then as its close button closes
// it, and the program ends there, with status 0, before Windows cuts it off.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

class TSessionEnd : public QObject, public QAbstractNativeEventFilter
{
public:
    // Watches the application's native events for the session's end; owned
    // by window, and no longer watching once it is gone.
    explicit TSessionEnd(QWidget &window);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QWidget &Window;
};
