// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in the window and hears from it, read through
// Qt's accessibility interfaces: the objects on each page, the press action,
// the keys, and the events raised on every change. Accessibility is switched
// on the way a platform bridge switches it on when a screen reader asks.
#include "access/Accessibility.h"
#include "FormFixture.h"
#include "PageCheck.h"
#include "Requirements.h"
#include "platform/linux/DBusReaderWatch.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QtGui/qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace {


// An event as assistive technology receives it: one of the page's objects
// (none has a QObject of its own) created or destroyed, or a notice told,
// as an announcement where the toolkit has them, else as an object shown.
struct TEvent
{
    QAccessible::Event Type;
    QAccessibleInterface *Source;
    QString Said; // a notice's words when it is told
};

std::vector<TEvent> Events;

void Record(QAccessibleEvent *event)
{
    QAccessibleInterface *source = event->accessibleInterface();
    const QAccessible::Event type = event->type();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (type == QAccessible::Announcement) {
        Events.push_back({type, source, static_cast<QAccessibleAnnouncementEvent *>(event)->message()});
        return;
    }
#endif
    if (!source || source->object())
        return;
    if (type == QAccessible::ObjectCreated || type == QAccessible::ObjectDestroyed)
        Events.push_back({type, source, QString()});
    else if (type == QAccessible::ObjectShow && source->role() == QAccessible::Notification)
        Events.push_back({type, source, source->text(QAccessible::Name)});
}

void SetActive(bool active)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

QAccessible::Role Role(const char *what)
{
    const QByteArray name = Req::At(QStringLiteral("accessibility.roles.%1.qt").arg(QLatin1String(what))).toString().toLatin1();
    bool ok = false;
    const int role = QMetaEnum::fromType<QAccessible::Role>().keyToValue(name.constData(), &ok);
    if (!ok)
        throw std::runtime_error("no such role: " + name.toStdString());
    return QAccessible::Role(role);
}

QAccessibleInterface *WindowOf(TFormWindow &form)
{
    return QAccessible::queryAccessibleInterface(&form);
}

std::vector<QAccessibleInterface *> Children(TFormWindow &form)
{
    std::vector<QAccessibleInterface *> out;
    QAccessibleInterface *window = WindowOf(form);
    for (int i = 0; i < window->childCount(); ++i)
        out.push_back(window->child(i));
    return out;
}

// Clicks the first deal (unless ticks is negative) and lets the animation
// tick that many times, with the real timer held.
void PlayFromStart(TFormWindow &form, int ticks)
{
    if (ticks >= 0)
        Play(form, ticks);
}

// What entry of a page in the requirements is named, with the page as it is now.
QString NameOf(const TFormWindow &form, const QString &entry)
{
    if (entry.startsWith(QLatin1String("slot"))) {
        const int picture = PageCheck::PictureIn(PageOf(form), form.form().cardList(), entry.mid(4).toInt());
        return picture < 0 ? QStringLiteral("(no card)") : Req::Strings(QStringLiteral("cards.names")).at(picture);
    }
    if (entry == QLatin1String("figure"))
        return Req::At(QStringLiteral("accessibility.figure_name")).toString();
    return Req::Line(entry).Text;
}

QRect Global(const TFormWindow &form, QRect onPage)
{
    return {form.mapToGlobal(onPage.topLeft()), onPage.size()};
}

// Empty when child is entry of a page as the requirements describe it: its
// role, its name and its place on the screen. Else what differs.
QString Mismatch(const TFormWindow &form, QAccessibleInterface *child, const QString &entry)
{
    const QString name = NameOf(form, entry);
    const QRect rect = child->rect();
    QString wrong;
    if (child->text(QAccessible::Name) != name)
        wrong += QStringLiteral(" named \"%1\", want \"%2\";").arg(child->text(QAccessible::Name), name);
    if (entry.startsWith(QLatin1String("slot")) || entry == QLatin1String("figure")) {
        const bool card = entry.startsWith(QLatin1String("slot"));
        const QRect want = card ? QRect(Req::Slot(entry.mid(4).toInt()), Req::CardSize())
                                : QRect(Req::FigurePlace(), Req::FigureSize());
        if (child->role() != Role(card ? "card" : "figure"))
            wrong += QStringLiteral(" role %1;").arg(child->role());
        if (rect != Global(form, want))
            wrong += QStringLiteral(" at %1,%2 %3x%4;").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    } else {
        // A line's box covers every pixel of its ink and stays in its band.
        const Req::TLine line = Req::Line(entry);
        const QRect ink = Global(form, PageCheck::InkArea(PageOf(form).size(), line));
        const QRect band = Global(form, QRect(QPoint(line.At.x() - 4, line.At.y()),
                                              QSize(form.width(), line.Pixels + line.Pixels / 4)));
        if (child->role() != Role("line"))
            wrong += QStringLiteral(" role %1;").arg(child->role());
        if (!rect.contains(ink) || !band.contains(rect))
            wrong += QStringLiteral(" box %1,%2 %3x%4 around ink %5,%6 %7x%8;")
                         .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                         .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height());
    }
    return wrong.isEmpty() ? QString() : entry + QLatin1Char(':') + wrong;
}

// Empty when the window's children are the page's entries, in order.
QString TreeMismatch(TFormWindow &form, const QString &page)
{
    const QStringList entries = Req::Strings(QStringLiteral("accessibility.pages.") + page);
    const std::vector<QAccessibleInterface *> children = Children(form);
    QStringList names;
    for (QAccessibleInterface *child : children)
        names << child->text(QAccessible::Name);
    if (children.size() != size_t(entries.size()))
        return QStringLiteral("%1 children: %2").arg(children.size()).arg(names.join(QStringLiteral(" | ")));
    for (size_t i = 0; i < children.size(); ++i) {
        if (WindowOf(form)->indexOfChild(children[i]) != int(i) || children[i]->parent() != WindowOf(form))
            return QStringLiteral("child %1 does not know its place").arg(i);
        if (const QString wrong = Mismatch(form, children[i], entries.at(int(i))); !wrong.isEmpty())
            return wrong;
    }
    return {};
}

// The words a notice must say on entering page, in order.
QStringList NoticeWords(const TFormWindow &form, const QString &page)
{
    QStringList words;
    for (const QString &part : Req::Strings(QStringLiteral("accessibility.notices.") + page)) {
        if (part == QLatin1String("cards")) {
            for (int slot = 0; slot < 6; ++slot)
                words << NameOf(form, QStringLiteral("slot%1").arg(slot));
        } else {
            words << Req::Line(part).Text;
        }
    }
    return words;
}

// Empty when said holds words in order and nothing else but separators.
QString SaysExactly(QString said, const QStringList &words)
{
    int from = 0;
    for (const QString &word : words) {
        const int at = said.indexOf(word, from);
        if (at < 0)
            return QStringLiteral("\"%1\" lacks \"%2\" in its place").arg(said, word);
        said.replace(at, word.size(), QString(word.size(), QLatin1Char(' ')));
        from = at + word.size();
    }
    for (QChar c : said)
        if (!c.isSpace() && c != u',' && c != u'.' && c != u';')
            return QStringLiteral("says more than its words: \"%1\"").arg(said.simplified());
    return {};
}

std::vector<TEvent> EventsOf(QAccessible::Event type)
{
    std::vector<TEvent> out;
    for (const TEvent &e : Events)
        if (e.Type == type)
            out.push_back(e);
    return out;
}

// The notices told, however the toolkit tells them.
std::vector<TEvent> Notices()
{
    std::vector<TEvent> out;
    for (const TEvent &e : Events)
        if (e.Type != QAccessible::ObjectCreated && e.Type != QAccessible::ObjectDestroyed)
            out.push_back(e);
    return out;
}

QStringList SortedNames(const std::vector<QAccessibleInterface *> &items)
{
    QStringList out;
    for (QAccessibleInterface *item : items)
        out << item->text(QAccessible::Name);
    out.sort();
    return out;
}

QStringList SortedNames(const std::vector<TEvent> &events)
{
    std::vector<QAccessibleInterface *> items;
    for (const TEvent &e : events)
        items.push_back(e.Source);
    return SortedNames(items);
}

std::vector<QAccessibleInterface *> Without(std::vector<QAccessibleInterface *> all, const std::vector<QAccessibleInterface *> &some)
{
    std::erase_if(all, [&](QAccessibleInterface *i) { return std::find(some.begin(), some.end(), i) != some.end(); });
    return all;
}

} // namespace

Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Guards against a window a screen reader finds as a bare filler, with
    // another name or without the focus it takes keys with.
    void window();
    // Guards against a child missing, extra, out of reading order, with the
    // wrong role, with a name that is not what the page shows, or at the
    // wrong place on the screen.
    void tree_data();
    void tree();
    // Guards against a change that is not heard, heard twice, heard with
    // words out of order or more than the page says, told before the
    // objects it speaks of exist, or a tick that repeats what was said.
    void events_data();
    void events();
    // Guards against words a screen reader reads stale: Orca 48 reads a
    // notice object's name from its cache, where it may be two changes old,
    // and of two shows of one object close together Orca 43 keeps the last.
    void noticesNeverStale();
    // Guards against a window whose page is not heard when the user comes
    // to it: a screen reader says only the window's name then.
    void activationTellsThePage();
    // Guards against a screen reader started while the window is open that
    // never hears the cards, or one that hears a page of a window the user
    // is not in.
    void readerStartingTellsThePage_data();
    void readerStartingTellsThePage();
    // Guards against the watch for a screen reader started before the first
    // deal is on the screen, where its waits for the session bus made the
    // first paint late, or never started at all.
    void readerWatchStartsAfterFirstPaint();
    // Guards against a screen reader's listener taken for another event,
    // or missed for the way the registry spells it.
    void listenerCovers_data();
    void listenerCovers();
    // Guards against objects that follow only pages told while a screen
    // reader listened: one that starts mid-trick must find the page as it is.
    void screenReaderStartingLate();
    // Guards against an object path that later names something else: a
    // screen reader keeps names by path.
    void pathsKeepTheirNames();
    // Guards against a press action missing, or doing more or less than a click.
    void pressAction();
    // Guards against Space or Enter not playing, a held key playing on every
    // repeat (marked by Qt, a release and a press at one time, or presses
    // alone), a second press not playing (also when it carries no time), or
    // another key or combination doing anything.
    void keys_data();
    void keys();

private:
    std::unique_ptr<TFormWindow> Form;
};

void TestAccessibility::initTestCase()
{
    // As the program does before it makes its window.
    Accessibility::InstallFactory();
    QAccessible::installUpdateHandler(Record);
    SetActive(true);
    QVERIFY(QAccessible::isActive());
}

void TestAccessibility::cleanupTestCase()
{
    SetActive(false);
    QAccessible::installUpdateHandler(nullptr);
}

void TestAccessibility::init()
{
    // As the program makes its window.
    Form = MakeProgramWindow(std::make_unique<TTwisterRandom>(42));
    Accessibility::TellPages(*Form);
    Form->show();
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    // What showing and activating the window told is not what a test looks at.
    QCoreApplication::processEvents();
    Events.clear();
}

void TestAccessibility::cleanup()
{
    Form.reset();
    Events.clear();
}

void TestAccessibility::window()
{
    QAccessibleInterface *window = WindowOf(*Form);
    QVERIFY(window);
    QCOMPARE(window->role(), Role("window"));
    QCOMPARE(window->text(QAccessible::Name), Req::At(QStringLiteral("window.caption")).toString());
    QVERIFY(window->state().focusable);
    QVERIFY(Form->focusPolicy() & Qt::TabFocus);
    QVERIFY(Form->focusPolicy() & Qt::ClickFocus);
}

void TestAccessibility::tree_data()
{
    QTest::addColumn<int>("ticks"); // after a click on the first deal; -1: no click
    QTest::addColumn<QString>("page");
    QTest::newRow("first deal") << -1 << "first_deal";
    QTest::newRow("thinking, before the first tick") << 0 << "thinking_blank";
    QTest::newRow("thinking, tick 1") << 1 << "thinking";
    QTest::newRow("thinking, tick 9") << 9 << "thinking";
    QTest::newRow("thinking, tick 10 draws nothing") << 10 << "thinking";
    QTest::newRow("thinking, tick 11") << 11 << "almost";
    QTest::newRow("thinking, tick 19") << 19 << "almost";
    QTest::newRow("reveal") << 20 << "reveal";
}

void TestAccessibility::tree()
{
    QFETCH(int, ticks);
    QFETCH(QString, page);
    PlayFromStart(*Form, ticks);
    QCOMPARE(TreeMismatch(*Form, page), QString());
    // A point on a card, the figure or a line finds that child.
    QAccessibleInterface *window = WindowOf(*Form);
    for (QAccessibleInterface *child : Children(*Form))
        QCOMPARE(window->childAt(child->rect().center().x(), child->rect().center().y()), child);
}

void TestAccessibility::events_data()
{
    QTest::addColumn<int>("ticks"); // before the step, as in tree()
    QTest::addColumn<bool>("click"); // the step: a click, else ticks
    QTest::addColumn<int>("stepTicks");
    QTest::addColumn<QString>("before"); // the page before
    QTest::addColumn<QString>("after"); // the page after
    QTest::addColumn<bool>("notice");
    QTest::newRow("click on the first deal") << -1 << true << 0 << "first_deal" << "thinking_blank" << false;
    QTest::newRow("tick 1") << 0 << false << 1 << "thinking_blank" << "thinking" << true;
    QTest::newRow("ticks 2 to 9") << 1 << false << 8 << "thinking" << "thinking" << false;
    QTest::newRow("tick 10") << 9 << false << 1 << "thinking" << "thinking" << false;
    QTest::newRow("tick 11") << 10 << false << 1 << "thinking" << "almost" << true;
    QTest::newRow("ticks 12 to 19") << 11 << false << 8 << "almost" << "almost" << false;
    QTest::newRow("click while thinking") << 3 << true << 0 << "thinking" << "thinking" << false;
    QTest::newRow("tick 20, the reveal") << 19 << false << 1 << "almost" << "reveal" << true;
    QTest::newRow("click on the reveal") << 20 << true << 0 << "reveal" << "first_deal" << true;
}

void TestAccessibility::events()
{
    QFETCH(int, ticks);
    QFETCH(bool, click);
    QFETCH(int, stepTicks);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, notice);

    PlayFromStart(*Form, ticks);
    QCOMPARE(TreeMismatch(*Form, before), QString());
    const std::vector<QAccessibleInterface *> was = Children(*Form);
    Events.clear();
    if (click)
        Click(*Form);
    Ticks(*Form, stepTicks);
    QCOMPARE(TreeMismatch(*Form, after), QString());
    const std::vector<QAccessibleInterface *> now = Children(*Form);

    // The objects that left the page and those that came, told one by one.
    QCOMPARE(SortedNames(EventsOf(QAccessible::ObjectDestroyed)), SortedNames(Without(was, now)));
    QCOMPARE(SortedNames(EventsOf(QAccessible::ObjectCreated)), SortedNames(Without(now, was)));

    const std::vector<TEvent> notices = Notices();
    QCOMPARE(notices.size(), size_t(notice ? 1 : 0));
    if (!notice)
        return;
    // Told after the objects it speaks of.
    QCOMPARE(Events.back().Source, notices.front().Source);
    if (notices.front().Type == QAccessible::ObjectShow) {
        QCOMPARE(notices.front().Source->role(), Role("notice"));
        QCOMPARE(WindowOf(*Form)->indexOfChild(notices.front().Source), -1);
    }
    QCOMPARE(SaysExactly(notices.front().Said, NoticeWords(*Form, after)), QString());
}

void TestAccessibility::noticesNeverStale()
{
    for (int round = 0; round < 2; ++round) {
        Play(*Form, 20);
        Click(*Form);
    }
    const std::vector<TEvent> notices = Notices();
    // Two rounds: two pass lines and a reveal each, and a new first deal.
    QCOMPARE(notices.size(), size_t(8));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The toolkit has announcements: the words go with each event, and no
    // object is left for a reader to read them from later.
    for (const TEvent &told : notices)
        QCOMPARE(told.Type, QAccessible::Announcement);
#else
    for (size_t i = 1; i < notices.size(); ++i)
        QVERIFY2(notices[i].Source != notices[i - 1].Source, qPrintable(QString::number(i)));
    // The last two still say what they said.
    for (size_t i = notices.size() - 2; i < notices.size(); ++i)
        QCOMPARE(notices[i].Source->text(QAccessible::Name), notices[i].Said);
#endif
}

void TestAccessibility::activationTellsThePage()
{
    // Another window takes the focus, then the user comes back.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    Events.clear();
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    QTRY_COMPARE(Notices().size(), size_t(1));
    QCOMPARE(SaysExactly(Notices().front().Said, NoticeWords(*Form, QStringLiteral("first_deal"))), QString());
}

void TestAccessibility::readerStartingTellsThePage_data()
{
    QTest::addColumn<int>("ticks"); // as in tree()
    QTest::addColumn<bool>("active"); // the window is the active one
    QTest::addColumn<QString>("page"); // what the reader is told; empty: nothing
    QTest::newRow("first deal") << -1 << true << "first_deal";
    QTest::newRow("reveal") << 20 << true << "reveal";
    QTest::newRow("the user is in another window") << -1 << false << "";
}

void TestAccessibility::readerStartingTellsThePage()
{
    QFETCH(int, ticks);
    QFETCH(bool, active);
    QFETCH(QString, page);
    PlayFromStart(*Form, ticks);
    QWidget other;
    if (!active) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    QCoreApplication::processEvents();
    Events.clear();
    // What the window hears once a reader has registered to listen to it
    // and had time to look at the windows.
    auto *watch = Form->findChild<TScreenReaderWatch *>();
    QVERIFY(watch);
    emit watch->readerStarted();
    if (page.isEmpty()) {
        QTest::qWait(200);
        QCOMPARE(Notices().size(), size_t(0));
        return;
    }
    QTRY_COMPARE(Notices().size(), size_t(1));
    QCOMPARE(SaysExactly(Notices().front().Said, NoticeWords(*Form, page)), QString());
}

void TestAccessibility::readerWatchStartsAfterFirstPaint()
{
    // As the program makes its window; init's window is already shown.
    const auto form = MakeProgramWindow(std::make_unique<TTwisterRandom>(7));
    Accessibility::TellPages(*form);
    QCoreApplication::processEvents();
    QVERIFY(!form->findChild<TScreenReaderWatch *>());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(form->findChild<TScreenReaderWatch *>());
}

void TestAccessibility::listenerCovers_data()
{
    QTest::addColumn<QString>("registered");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("covers");
    const QString showing = QStringLiteral("object:state-changed:showing");
    QTest::newRow("the same") << showing << showing << true;
    QTest::newRow("as the registry spells it") << "Object:StateChanged:Showing" << showing << true;
    QTest::newRow("with an empty detail") << "Object:Announcement:" << "object:announcement" << true;
    QTest::newRow("a whole kind") << "object:state-changed" << showing << true;
    QTest::newRow("a whole class") << "Object:" << showing << true;
    QTest::newRow("everything") << "" << showing << true;
    QTest::newRow("another state") << "Object:StateChanged:Focused" << showing << false;
    QTest::newRow("a longer name that starts alike") << "object:state-changed:show" << showing << false;
    QTest::newRow("another class") << "Window:Activate" << "object:announcement" << false;
}

void TestAccessibility::listenerCovers()
{
    QFETCH(QString, registered);
    QFETCH(QString, event);
    QFETCH(bool, covers);
    QCOMPARE(ScreenReaderWatch::Covers(registered, event), covers);
}

void TestAccessibility::screenReaderStartingLate()
{
    SetActive(false);
    Play(*Form, 20);
    SetActive(true);
    QCOMPARE(TreeMismatch(*Form, QStringLiteral("reveal")), QString());
}

void TestAccessibility::pathsKeepTheirNames()
{
    std::map<QAccessible::Id, std::pair<QAccessible::Role, QString>> seen;
    QString changed;
    const auto look = [&] {
        for (QAccessibleInterface *child : Children(*Form)) {
            const std::pair<QAccessible::Role, QString> now(child->role(), child->text(QAccessible::Name));
            const auto [it, fresh] = seen.emplace(QAccessible::uniqueId(child), now);
            if (!fresh && it->second != now)
                changed = it->second.second + QStringLiteral(" became ") + now.second;
        }
    };
    for (int round = 0; round < 3; ++round) {
        look();
        Click(*Form);
        HoldAnimation(*Form);
        for (int tick = 1; tick <= 20; ++tick) {
            Tick(*Form);
            look();
        }
        Click(*Form);
    }
    QCOMPARE(changed, QString());
}

void TestAccessibility::pressAction()
{
    QAccessibleActionInterface *actions = WindowOf(*Form)->actionInterface();
    QVERIFY(actions);
    const QString press = Req::At(QStringLiteral("accessibility.action")).toString();
    QCOMPARE(QAccessibleActionInterface::pressAction(), press);
    QVERIFY(!actions->actionNames().isEmpty());
    QCOMPARE(actions->actionNames().first(), press);

    actions->doAction(press);
    QCOMPARE(Form->form().stage(), TProgramForm::TStage::Thinking);
    HoldAnimation(*Form);
    Ticks(*Form, 3);
    const TFormState thinking(*Form);
    actions->doAction(press);
    QVERIFY(TFormState(*Form) == thinking);
    Ticks(*Form, 17);
    QCOMPARE(Form->form().stage(), TProgramForm::TStage::Reveal);
    // A new first deal, shuffled afresh: the first set's six cards in the
    // order the source gives now.
    actions->doAction(press);
    QCOMPARE(Form->form().stage(), TProgramForm::TStage::FirstDeal);
    TCardSlots dealt = Form->form().cards();
    std::sort(dealt.begin(), dealt.end());
    const std::vector<int> first = Req::Ints(QStringLiteral("cards.first_set"));
    QVERIFY(std::equal(dealt.begin(), dealt.end(), first.begin(), first.end()));
    QCOMPARE(TreeMismatch(*Form, QStringLiteral("first_deal")), QString());
}

void TestAccessibility::keys_data()
{
    QTest::addColumn<int>("ticks"); // as in tree()
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("stage"); // after the key; -1: nothing changed

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers keypad(Qt::KeypadModifier);
    const QString once = QStringLiteral("once");
    for (const auto &[name, key, mods] : {std::tuple("Space", Qt::Key_Space, none),
                                          std::tuple("Return", Qt::Key_Return, none),
                                          std::tuple("keypad Enter", Qt::Key_Enter, keypad)}) {
        QTest::addRow("%s on the first deal", name) << -1 << int(key) << mods << once << 1;
        QTest::addRow("%s while thinking", name) << 3 << int(key) << mods << once << -1;
        QTest::addRow("%s on the reveal", name) << 20 << int(key) << mods << once << 0;
        QTest::addRow("%s held on the reveal, repeats marked", name) << 20 << int(key) << mods << "marked" << 0;
        QTest::addRow("%s held on the reveal, as X repeats", name) << 20 << int(key) << mods << "x" << 0;
        QTest::addRow("%s held on the reveal, presses alone, no times", name)
            << 20 << int(key) << mods << "presses untimed" << 0;
        QTest::addRow("%s pressed twice on the reveal", name) << 20 << int(key) << mods << "twice" << 1;
        QTest::addRow("%s pressed twice on the reveal, no times", name) << 20 << int(key) << mods << "twice untimed" << 1;
    }
    QTest::newRow("A on the first deal") << -1 << int(Qt::Key_A) << none << once << -1;
    QTest::newRow("Escape on the first deal") << -1 << int(Qt::Key_Escape) << none << once << -1;
    QTest::newRow("Tab on the first deal") << -1 << int(Qt::Key_Tab) << none << once << -1;
    QTest::newRow("Down on the reveal") << 20 << int(Qt::Key_Down) << none << once << -1;
    QTest::newRow("Ctrl+Space on the first deal") << -1 << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::ControlModifier) << once << -1;
    QTest::newRow("Shift+Return on the reveal") << 20 << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << once << -1;
    QTest::newRow("Alt+Enter on the reveal") << 20 << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::AltModifier | Qt::KeypadModifier) << once << -1;
}

void TestAccessibility::keys()
{
    QFETCH(int, ticks);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, how);
    QFETCH(int, stage);

    PlayFromStart(*Form, ticks);
    const TFormState before(*Form);
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    // Keys passed on by Qt's accessibility bridge carry no time.
    const bool timed = !how.endsWith(QLatin1String("untimed"));
    // Through the window, as the platform hands keys over: Qt gives them to
    // whichever widget has the focus.
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    const auto send = [&](QEvent::Type type, quint64 at, bool marked) {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            Form->windowHandle(), timed ? at : 0, type, key, modifiers, text, marked);
    };
    // Times in ms. A held key repeats every 40 ms after half a second; Qt
    // marks the repeats, or an X server sends each as a release and a
    // press at one instant, or (when the program asks it to) as a press
    // alone.
    send(QEvent::KeyPress, 1000, false);
    for (quint64 at = 1500; at < 1700; at += 40) {
        if (how == QLatin1String("marked")) {
            send(QEvent::KeyPress, at, true);
        } else if (how == QLatin1String("x")) {
            send(QEvent::KeyRelease, at, false);
            send(QEvent::KeyPress, at, false);
        } else if (how.startsWith(QLatin1String("presses"))) {
            send(QEvent::KeyPress, at, false);
        }
    }
    send(QEvent::KeyRelease, 1800, false);
    if (how.startsWith(QLatin1String("twice"))) {
        send(QEvent::KeyPress, 1900, false);
        send(QEvent::KeyRelease, 2000, false);
    }
    if (stage < 0)
        QVERIFY(TFormState(*Form) == before);
    else
        QCOMPARE(int(Form->form().stage()), stage);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
