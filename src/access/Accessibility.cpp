// SPDX-License-Identifier: GPL-3.0-or-later
// The window's accessible objects, built from the trick's words, and the
// notices that tell a screen reader each new page.
#include "access/Accessibility.h"

#include "platform/Platform.h"
#include "platform/ScreenReaderWatch.h"
#include "trick/Words.h"
#include "window/FormWindow.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QMetaObject>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

// Qt 6.8 brought announcements: words that a screen reader speaks as they
// come. Before it, a notice is an object shown with the words as its name.
#define ORVENNA_ANNOUNCEMENTS (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0))

namespace {

// The event a screen reader hears the notices through, as AT-SPI names it:
// the platform's watch waits for a reader to listen to it.
#if ORVENNA_ANNOUNCEMENTS
const QString NoticeEvent = QStringLiteral("object:announcement");
#else
const QString NoticeEvent = QStringLiteral("object:state-changed:showing");
#endif

// Whether a screen reader may be listening, as Qt tells.
bool Listening()
{
    return QAccessible::isActive();
}

QString FromUtf8(const std::string &words)
{
    return QString::fromUtf8(words.data(), qsizetype(words.size()));
}

class TFormAccessible;

// A card, a line or the figure on the page, or a notice that is never on
// it: objects with no QObject behind them. Qt's cache of accessible objects
// holds each once it is registered; the window's object has it delete them
// when the window goes.
class TItemAccessible : public QAccessibleInterface
{
public:
    TItemAccessible(const TFormAccessible &owner, QAccessible::Role role, Words::TItem word)
        : Word(std::move(word))
        , Owner(owner)
        , Role(role)
        , Name(FromUtf8(Word.Name))
        , Box(Word.Rect.X, Word.Rect.Y, Word.Rect.Width, Word.Rect.Height)
    {
    }

    // What it is on the page; a notice is none of it.
    const Words::TItem Word;
    void SetName(const QString &name) { Name = name; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? Name : QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return Role; }
    QAccessible::State state() const override;

private:
    const TFormAccessible &Owner;
    QAccessible::Role Role;
    QString Name;
    QRect Box; // in page pixels; empty for a notice
};

// The window as a frame whose children are what the page shows, with a
// press action that does what a click does.
class TFormAccessible : public QAccessibleWidget
{
public:
    explicit TFormAccessible(TFormWindow *form)
        : QAccessibleWidget(form, QAccessible::Window)
        , Follower(std::make_unique<QObject>())
    {
#if !ORVENNA_ANNOUNCEMENTS
        // Two notices taking turns: a screen reader reads a notice's name a
        // little after it is shown, and of two shows of one object close
        // together it keeps only the last.
        for (TItemAccessible *&notice : Notices) {
            notice = new TItemAccessible(*this, QAccessible::Notification, {Words::TItem::TKind::Line, {}, {}});
            QAccessible::registerAccessibleInterface(notice);
        }
#endif
        // Each new page, once it is on the screen; the connection goes with
        // this object, so a window nobody asked about pays one empty signal.
        QObject::connect(form, &TFormWindow::pageShown, Follower.get(), [this] {
            if (Listening())
                Announce(Follow());
        });
    }

    ~TFormAccessible() override
    {
#if !ORVENNA_ANNOUNCEMENTS
        for (TItemAccessible *notice : Notices)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(notice));
#endif
        for (const auto &[key, item] : Items)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
    }

    TFormWindow *Form() const { return static_cast<TFormWindow *>(widget()); }

    int childCount() const override
    {
        Follow();
        return static_cast<int>(Shown.size());
    }

    QAccessibleInterface *child(int index) const override
    {
        Follow();
        return index >= 0 && index < static_cast<int>(Shown.size()) ? Shown[static_cast<size_t>(index)] : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        Follow();
        const auto found = std::find(Shown.begin(), Shown.end(), child);
        return found == Shown.end() ? -1 : static_cast<int>(found - Shown.begin());
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        Follow();
        for (TItemAccessible *item : Shown)
            if (item->rect().contains(x, y))
                return item;
        return nullptr;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction())
            Form()->Press();
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

    // Brings the children up to the page, tells assistive technology which
    // left it and which came, and returns those that came.
    std::vector<TItemAccessible *> Follow() const
    {
        // Nothing is asked of a window on its way out.
        if (!isValid())
            return {};
        std::vector<TItemAccessible *> now;
        for (const Words::TItem &item : Words::OnPage(Form()->form()))
            now.push_back(ItemFor(item));
        if (now == Shown)
            return {};
        std::vector<TItemAccessible *> gone, came;
        for (TItemAccessible *item : Shown)
            if (std::find(now.begin(), now.end(), item) == now.end())
                gone.push_back(item);
        for (TItemAccessible *item : now)
            if (std::find(Shown.begin(), Shown.end(), item) == Shown.end())
                came.push_back(item);
        // The bridge counts the children while it sends these.
        Shown = std::move(now);
        if (Listening()) {
            for (TItemAccessible *item : gone) {
                QAccessibleEvent event(item, QAccessible::ObjectDestroyed);
                QAccessible::updateAccessibility(&event);
            }
            for (TItemAccessible *item : came) {
                QAccessibleEvent event(item, QAccessible::ObjectCreated);
                QAccessible::updateAccessibility(&event);
            }
        }
        return came;
    }

    // Says the lines among items, then the cards, as one notice.
    void Announce(const std::vector<TItemAccessible *> &items)
    {
        std::vector<Words::TItem> said;
        for (const TItemAccessible *item : items)
            said.push_back(item->Word);
        const QString words = FromUtf8(Words::Notice(said));
        if (words.isEmpty() || !Listening())
            return;
#if ORVENNA_ANNOUNCEMENTS
        // The words travel with the event: nothing for a screen reader to
        // read later from an object whose name has moved on since.
        QAccessibleAnnouncementEvent event(this, words);
#else
        TItemAccessible *notice = Notices[NextNotice];
        NextNotice = (NextNotice + 1) % Notices.size();
        notice->SetName(words);
        QAccessibleEvent event(notice, QAccessible::ObjectShow);
#endif
        QAccessible::updateAccessibility(&event);
    }

    void AnnouncePage()
    {
        if (!Listening())
            return;
        Follow();
        Announce(Shown);
    }

private:
    TItemAccessible *ItemFor(const Words::TItem &item) const
    {
        // Every item ever shown is kept, unchanged, until the window goes:
        // at most the twelve cards in six slots, the lines and the figure.
        // A screen reader may still ask about an item after being told it
        // left, and keeps what it has read under the item's path: a path
        // never comes to name another card.
        TItemAccessible *&found = Items[{int(item.Kind), item.Name, item.Rect.X, item.Rect.Y, item.Rect.Width,
                                         item.Rect.Height}];
        if (!found) {
            const bool graphic = item.Kind == Words::TItem::TKind::Card || item.Kind == Words::TItem::TKind::Figure;
            found = new TItemAccessible(*this, graphic ? QAccessible::Graphic : QAccessible::StaticText, item);
            QAccessible::registerAccessibleInterface(found);
        }
        return found;
    }

    std::unique_ptr<QObject> Follower; // holds the connection to the window's pages
#if !ORVENNA_ANNOUNCEMENTS
    std::array<TItemAccessible *, 2> Notices{};
    size_t NextNotice = 0;
#endif
    mutable std::map<std::tuple<int, std::string, int, int, int, int>, TItemAccessible *> Items;
    mutable std::vector<TItemAccessible *> Shown; // the children, in reading order
};

bool TItemAccessible::isValid() const
{
    return Owner.isValid();
}

QWindow *TItemAccessible::window() const
{
    return Owner.window();
}

QAccessibleInterface *TItemAccessible::parent() const
{
    return const_cast<TFormAccessible *>(&Owner);
}

QRect TItemAccessible::rect() const
{
    if (Box.isEmpty())
        return {};
    // The page's pixels are the screen's device pixels; assistive
    // technology, like the rest of Qt, counts in logical ones.
    const TFormWindow &form = *Owner.Form();
    return LogicalCover(Box, form.devicePixelRatioF()).translated(form.mapToGlobal(QPoint(0, 0)));
}

QAccessible::State TItemAccessible::state() const
{
    QAccessible::State state;
    // A notice is heard, never seen.
    state.invisible = Role == QAccessible::Notification;
    return state;
}

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    if (className == QLatin1String(TFormWindow::staticMetaObject.className()))
        if (auto *form = qobject_cast<TFormWindow *>(object))
            return new TFormAccessible(form);
    return nullptr;
}

// Tells the page that is showing to a screen reader that has just come to
// it: when the user comes to the window, and when a reader starts while the
// window is the active one. Without the cards a user cannot play.
class TPageTeller : public QObject
{
public:
    explicit TPageTeller(TFormWindow &form)
        : QObject(&form)
        , Form(form)
    {
        form.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt tells the screen reader about the window itself only after
        // this event: what is said about the page comes after its name.
        if (event->type() == QEvent::WindowActivate)
            QMetaObject::invokeMethod(this, [this] { Tell(); }, Qt::QueuedConnection);
        // The watch starts once the first deal is on the screen: on Linux it
        // waits for the session bus's answers, which made the first paint a
        // few milliseconds late. It asks whether a reader runs already as it
        // starts, so a reader started before then is not missed.
        if (event->type() == QEvent::Paint && !std::exchange(Watching, true))
            QMetaObject::invokeMethod(this, [this] { Watch(); }, Qt::QueuedConnection);
        return false;
    }

private:
    // A reader that has just started may be heard by Qt a moment after it
    // is heard here: asked again every tenth of a second, for three seconds.
    static constexpr int ReaderTries = 30;

    void Watch()
    {
        if (auto *watch = Platform::WatchScreenReader(NoticeEvent, this))
            connect(watch, &TScreenReaderWatch::readerStarted, this, [this] { ReaderStarted(ReaderTries); });
    }

    void ReaderStarted(int triesLeft)
    {
        if (!Listening() && triesLeft > 0)
            QTimer::singleShot(100, this, [this, triesLeft] { ReaderStarted(triesLeft - 1); });
        else
            Tell();
    }

    void Tell()
    {
        if (!Form.isActiveWindow() || !Listening())
            return;
        if (auto *window = dynamic_cast<TFormAccessible *>(QAccessible::queryAccessibleInterface(&Form)))
            window->AnnouncePage();
    }

    TFormWindow &Form;
    bool Watching = false;
};

} // namespace

namespace Accessibility {

void InstallFactory()
{
    QAccessible::installFactory(Factory);
}

void TellPages(TFormWindow &form)
{
    new TPageTeller(form); // owned by the window
}

} // namespace Accessibility
