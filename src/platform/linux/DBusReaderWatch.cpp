// SPDX-License-Identifier: GPL-3.0-or-later
// Follows org.a11y.Status on the session bus and, once accessibility is on,
// the registry on the accessibility bus.
#include "platform/linux/DBusReaderWatch.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>

#include <utility>

namespace {

// Follows a chain of asynchronous D-Bus replies and signals to notice a screen reader that starts
// listening. The constructor subscribes to accessibility status changes and asks for the present
// status; either answer reaches Status, which asks for the accessibility bus's address once. With
// that bus joined, registry signals and the list of existing listeners both lead to Listening,
// which tells a newcomer from a reader already there. A newcomer is told of through readerStarted
// only after the registry falls quiet.
const QString BusService = QStringLiteral("org.a11y.Bus");
const QString BusPath = QStringLiteral("/org/a11y/bus");
const QString StatusInterface = QStringLiteral("org.a11y.Status");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString RegistryService = QStringLiteral("org.a11y.atspi.Registry");
const QString RegistryPath = QStringLiteral("/org/a11y/atspi/registry");
const QString RegistryInterface = QStringLiteral("org.a11y.atspi.Registry");
// This program's own connection to the accessibility bus, beside Qt's.
const QString ConnectionName = QStringLiteral("orvenna-screen-reader-watch");
// Orca registers some forty listeners within a few hundredths of a second,
// then greets the user and looks for the active window.
constexpr int QuietMs = 750;

// Brings both spellings to one form: "object:state-changed:" and "Object:StateChanged" become
// "object:statechanged". Trailing colons go because Covers adds its own separator.
QString Plain(QString event)
{
    event = event.toLower().remove(u'-');
    while (event.endsWith(u':'))
        event.chop(1);
    return event;
}

// A property's value may still sit inside a D-Bus variant, which toBool would read as false.
QVariant Unwrapped(const QVariant &value)
{
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

// QtDBus hands over a nested container undecoded, as a QDBusArgument, and toMap alone would make
// that an empty map.
QVariantMap Map(const QVariant &value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

// Asked of a service that may not run: never started through D-Bus
// activation for this program's sake.
QDBusMessage Call(const QString &service, const QString &path, const QString &interface, const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setAutoStartService(false);
    return call;
}

} // namespace

bool ScreenReaderWatch::Covers(const QString &registered, const QString &event)
{
    const QString r = Plain(registered), e = Plain(event);
    // The added colon keeps matches to whole parts: "object:state" does not cover
    // "object:statechanged:showing", while "object" does. An empty registration covers every
    // event.
    return r.isEmpty() || e == r || e.startsWith(r + u':');
}

TDBusReaderWatch::TDBusReaderWatch(QString event, QObject *parent)
    : TScreenReaderWatch(parent)
    , Event(std::move(event))
    , Quiet(new QTimer(this))
{
    Quiet->setSingleShot(true);
    Quiet->setInterval(QuietMs);
    connect(Quiet, &QTimer::timeout, this, [this] {
        // News is cleared before the signal goes out, so one reader is told of once.
        if (std::exchange(News, false))
            emit readerStarted();
    });
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return;
    // Subscribed before the status is asked for, so that a change in between is not missed.
    session.connect(BusService, BusPath, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                    SLOT(statusChanged(QDBusMessage)));
    QDBusMessage getAll = Call(BusService, BusPath, PropertiesInterface, QStringLiteral("GetAll"));
    getAll << StatusInterface;
    session.callWithCallback(getAll, this, SLOT(statusRead(QDBusMessage)));
}

TDBusReaderWatch::~TDBusReaderWatch()
{
    if (Joined)
        QDBusConnection::disconnectFromBus(ConnectionName);
}

// Leaves Late alone: accessibility found on here does not make its readers news.
void TDBusReaderWatch::statusRead(const QDBusMessage &reply)
{
    if (!reply.arguments().isEmpty())
        Status(Map(reply.arguments().constFirst()));
}

void TDBusReaderWatch::statusChanged(const QDBusMessage &signal)
{
    const QVariantList args = signal.arguments();
    if (args.size() >= 2 && args[0].toString() == StatusInterface) {
        // From here on, a reader that listens has come after the program.
        Late = true;
        Status(Map(args[1]));
    }
}

void TDBusReaderWatch::Status(const QVariantMap &properties)
{
    // Either property is enough. A false or absent one does not clear Enabled.
    for (const char *name : {"IsEnabled", "ScreenReaderEnabled"}) {
        const auto found = properties.constFind(QLatin1String(name));
        if (found != properties.cend() && Unwrapped(*found).toBool())
            Enabled = true;
    }
    if (!Enabled || Joined)
        return;
    // Set before the reply arrives, so that another status change meanwhile does not join a second
    // time.
    Joined = true;
    QDBusConnection::sessionBus().callWithCallback(Call(BusService, BusPath, BusService, QStringLiteral("GetAddress")),
                                                   this, SLOT(addressRead(QDBusMessage)));
}

void TDBusReaderWatch::addressRead(const QDBusMessage &reply)
{
    const QString address = reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString();
    if (address.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::connectToBus(address, ConnectionName);
    if (!bus.isConnected())
        return;
    bus.connect(RegistryService, RegistryPath, RegistryInterface, QStringLiteral("EventListenerRegistered"), this,
                SLOT(listenerRegistered(QDBusMessage)));
    bus.connect(RegistryService, RegistryPath, RegistryInterface, QStringLiteral("EventListenerDeregistered"), this,
                SLOT(listenerDeregistered(QDBusMessage)));
    // A reader may have registered while the bus was being joined.
    bus.callWithCallback(Call(RegistryService, RegistryPath, RegistryInterface, QStringLiteral("GetRegisteredEvents")),
                         this, SLOT(listenersRead(QDBusMessage)));
}

void TDBusReaderWatch::listenersRead(const QDBusMessage &reply)
{
    // An error reply carries a text, not an array, and ends here.
    if (reply.arguments().isEmpty() || !reply.arguments().constFirst().canConvert<QDBusArgument>())
        return;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    bool heard = false;
    list.beginArray();
    while (!list.atEnd()) {
        QString bus, event;
        list.beginStructure();
        list >> bus >> event;
        list.endStructure();
        heard = heard || ScreenReaderWatch::Covers(event, Event);
    }
    list.endArray();
    // With Late false the reader was there first: it is marked as heard, but not announced.
    if (heard)
        Listening(Late);
}

void TDBusReaderWatch::listenerRegistered(const QDBusMessage &signal)
{
    const QVariantList args = signal.arguments();
    if (args.size() >= 2 && ScreenReaderWatch::Covers(args[1].toString(), Event))
        Listening(true);
    // Every registration counts, whatever its event, since it shows the burst is still going: a
    // match at 0 ms and a last registration at 40 ms give the notice at 790 ms.
    Busy();
}

void TDBusReaderWatch::Busy()
{
    // Starting a running timer begins its interval afresh.
    if (News)
        Quiet->start();
}

void TDBusReaderWatch::listenerDeregistered(const QDBusMessage &signal)
{
    // The reader has gone; the next one to listen is news again.
    const QVariantList args = signal.arguments();
    if (args.size() >= 2 && ScreenReaderWatch::Covers(args[1].toString(), Event))
        Heard = false;
}

void TDBusReaderWatch::Listening(bool news)
{
    // One reader may register several covering events, or show up in both the signal and the list;
    // only the first counts.
    if (Heard)
        return;
    Heard = true;
    News = news;
    Busy();
}
