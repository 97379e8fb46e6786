// SPDX-License-Identifier: GPL-3.0-or-later
// What the window makes ready once the first deal is on the screen: its
// icon, and the busy cursor, asked of the platform before the first click
// needs it. Qt's offscreen platform has a cursor of its own to ask; Qt tells
// a window each change of its cursor (QEvent::CursorChange) as it asks the
// platform.
#include "FormFixture.h"
#include "Requirements.h"

#include <QApplication>
#include <QIcon>
#include <QTest>
#include <QWindow>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Calls what for every event of a type that reaches object, before object
// handles it.
class TEventWatch : public QObject
{
public:
    TEventWatch(QObject &object, QEvent::Type type, std::function<void()> what)
        : Type(type)
        , What(std::move(what))
    {
        object.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == Type)
            What();
        return false;
    }

private:
    const QEvent::Type Type;
    const std::function<void()> What;
};

// Every busy cursor a window of the application asked the platform for.
class TBusyCursorsAsked : public QObject
{
public:
    struct TAsked
    {
        const QWindow *Window;
        bool Made; // the window had a platform window to show the cursor on
    };

    TBusyCursorsAsked() { qApp->installEventFilter(this); }
    ~TBusyCursorsAsked() override { qApp->removeEventFilter(this); }

    std::vector<TAsked> Asked;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::CursorChange)
            if (const auto *window = qobject_cast<QWindow *>(watched); window && window->cursor().shape() == Qt::WaitCursor)
                Asked.push_back({window, window->handle() != nullptr});
        return false;
    }
};

} // namespace

class TestWarmUp : public QObject
{
    Q_OBJECT

private slots:
    // Guards against the busy cursor first asked for at the first click
    // (the platform loads it then, and the first tick comes late), asked
    // before the window shows (slowing its start), on a window never made
    // (the platform is asked nothing), or on the window itself (its arrow
    // lost on the first deal).
    void busyCursorAskedOnceShown();
    // Guards against a window without the program's icon, or with it made
    // before the first deal is painted, where it only delays the cards.
    void iconOnceFirstDealPainted();
};

void TestWarmUp::busyCursorAskedOnceShown()
{
    TBusyCursorsAsked busy;
    const std::unique_ptr<TFormWindow> form = MakeProgramWindow(std::make_unique<TTwisterRandom>(42));
    QCoreApplication::processEvents();
    QCOMPARE(busy.Asked.size(), size_t(0));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_COMPARE(busy.Asked.size(), size_t(1));
    QVERIFY(busy.Asked.front().Window != form->windowHandle());
    QVERIFY(busy.Asked.front().Made);
    QCOMPARE(form->form().stage(), TProgramForm::TStage::FirstDeal);
    QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
}

void TestWarmUp::iconOnceFirstDealPainted()
{
    // As the program starts: an earlier window of this suite gave the
    // application its icon.
    QApplication::setWindowIcon(QIcon());
    const std::unique_ptr<TFormWindow> form = MakeProgramWindow(std::make_unique<TTwisterRandom>(42));
    // Whether the application had an icon when the first paint came.
    std::optional<bool> iconAtFirstPaint;
    TEventWatch watch(*form, QEvent::Paint, [&] {
        if (!iconAtFirstPaint)
            iconAtFirstPaint = !QApplication::windowIcon().isNull();
    });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(iconAtFirstPaint.has_value());
    QVERIFY2(!*iconAtFirstPaint, "the icon was made before the first deal was painted");
    QTRY_VERIFY(!QApplication::windowIcon().isNull());
    const QSize size = Req::Size(Req::At(QStringLiteral("icon.size")));
    QCOMPARE(QApplication::windowIcon().availableSizes(), QList<QSize>{size});
    QCOMPARE(form->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

QTEST_MAIN(TestWarmUp)
#include "tst_warmup.moc"
