// SPDX-License-Identifier: GPL-3.0-or-later
// Hears a screen reader start on a Linux desktop, through AT-SPI's buses.
#pragma once

#include "platform/ScreenReaderWatch.h"

#include <QString>

class QTimer;

class QDBusMessage;

namespace ScreenReaderWatch {

// Whether a listener registered for registered hears event: AT-SPI names
// "object:state-changed:showing" also "Object:StateChanged:Showing", and a
// listener for "object:" or "object:state-changed" hears it too.
bool Covers(const QString &registered, const QString &event);

} // namespace ScreenReaderWatch

// A screen reader that starts turns accessibility on (org.a11y.Status on the
// session bus), then registers the events it listens to with the registry on
// the accessibility bus, in one burst, and then looks for the active window;
// what it is told before it has taken that window in, Orca drops. Until
// accessibility is on the watch costs one match rule on the session bus; then
// it joins the accessibility bus to hear the registry. A reader that began
// to listen to the event is news once the registry has been quiet a while.
class TDBusReaderWatch : public TScreenReaderWatch
{
    Q_OBJECT

public:
    // event: the AT-SPI event the window speaks through.
    explicit TDBusReaderWatch(QString event, QObject *parent = nullptr);
    ~TDBusReaderWatch() override;

private slots:
    void statusRead(const QDBusMessage &reply);
    void statusChanged(const QDBusMessage &signal);
    void addressRead(const QDBusMessage &reply);
    void listenersRead(const QDBusMessage &reply);
    void listenerRegistered(const QDBusMessage &signal);
    void listenerDeregistered(const QDBusMessage &signal);

private:
    void Status(const QVariantMap &properties);
    void Listening(bool news);
    void Busy();

    const QString Event;
    bool Enabled = false; // accessibility on, as last heard
    bool Joined = false; // the accessibility bus is joined, or being joined
    bool Late = false; // accessibility came on after the program started
    bool Heard = false; // a listener for the event is registered
    bool News = false; // a reader started, not yet told of
    QTimer *Quiet = nullptr; // runs out once the registry has been quiet a while
};
