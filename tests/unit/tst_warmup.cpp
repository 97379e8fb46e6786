// SPDX-License-Identifier: GPL-3.0-or-later
// What the window makes ready while the user reads the first deal: the busy
// cursor, asked of the platform before the first click needs it. Qt's
// offscreen platform has a cursor of its own to ask; Qt tells a window each
// change of its cursor (QEvent::CursorChange) as it asks the platform.
#include "FormFixture.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <vector>

namespace {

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
};

void TestWarmUp::busyCursorAskedOnceShown()
{
    TBusyCursorsAsked busy;
    const std::unique_ptr<TProgramForm> form = MakeProgramWindow(std::make_unique<TTwisterRandom>(42));
    QCoreApplication::processEvents();
    QCOMPARE(busy.Asked.size(), size_t(0));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_COMPARE(busy.Asked.size(), size_t(1));
    QVERIFY(busy.Asked.front().Window != form->windowHandle());
    QVERIFY(busy.Asked.front().Made);
    QCOMPARE(form->stage(), TProgramForm::TStage::FirstDeal);
    QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestWarmUp)
#include "tst_warmup.moc"
