// SPDX-License-Identifier: GPL-3.0-or-later
// The trick's Qt window as the program makes it, on Qt's offscreen platform:
// what it takes as a click, what it paints, and its frame. The trick behind
// it is the form's own (tst_stages); here, only what the window adds.
#include "FormFixture.h"
#include "Requirements.h"

#include <QMouseEvent>
#include <QTest>
#include <QWindow>

Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

using TStage = TProgramForm::TStage;

// Past the window's right edge, and left of its left one.
constexpr QPoint Outside(600, 100);
constexpr QPoint LeftOfIt(-5, 250);

// A press inside the window and its release at releaseAt, handed to the
// window's platform window as a window system hands them over: Qt then
// tells a double click apart by the time between presses, as on a desktop.
void PressAndRelease(TFormWindow &form, Qt::MouseButton button, QPoint releaseAt, int delay = -1)
{
    QWindow *window = form.windowHandle();
    QTest::mousePress(window, button, {}, Inside, delay);
    QTest::mouseRelease(window, button, {}, releaseAt, delay);
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Guards against a window that takes no click, or takes one on the
    // press alone.
    void clickInside();
    // Guards against a right or middle button, a left press let go outside
    // the window, or a click while the figure thinks moving the trick on.
    void ignoredInput_data();
    void ignoredInput();
    // Guards against a press let go outside leaving the window half
    // pressed: the next click inside must count, once.
    void clickAfterReleaseOutside();
    // Guards against a double click taken as two clicks: on the reveal it
    // would deal anew and start the thinking at once.
    void doubleClickCountsOnce();
    // Guards against a paint that changes what it paints, or shows other
    // pixels than the page's.
    void paintNeverChangesState_data();
    void paintNeverChangesState();
    // Guards against a resizable window, extra title buttons, widgets of
    // its own over the page, or a wrong caption.
    void windowDefinition();

private:
    std::unique_ptr<TFormWindow> Form;
};

void TestWindow::init()
{
    Form = ShownForm();
    QVERIFY(Form);
}

void TestWindow::cleanup()
{
    Form.reset();
}

void TestWindow::clickInside()
{
    QWindow *window = Form->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, Inside);
    QCOMPARE(Form->form().stage(), TStage::FirstDeal);
    QTest::mouseRelease(window, Qt::LeftButton, {}, Inside);
    QCOMPARE(Form->form().stage(), TStage::Thinking);
}

void TestWindow::ignoredInput_data()
{
    QTest::addColumn<int>("ticks"); // after a click on the first deal; -1: no click
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::newRow("left click while thinking") << 3 << Qt::LeftButton << Inside;
    QTest::newRow("right button, first deal") << -1 << Qt::RightButton << Inside;
    QTest::newRow("middle button, first deal") << -1 << Qt::MiddleButton << Inside;
    QTest::newRow("right button, reveal") << 20 << Qt::RightButton << Inside;
    QTest::newRow("middle button, reveal") << 20 << Qt::MiddleButton << Inside;
    QTest::newRow("left press released outside, first deal") << -1 << Qt::LeftButton << Outside;
    QTest::newRow("left press released outside, reveal") << 20 << Qt::LeftButton << LeftOfIt;
}

void TestWindow::ignoredInput()
{
    QFETCH(int, ticks);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    if (ticks >= 0)
        Play(*Form, ticks);
    const TFormState before(*Form);
    PressAndRelease(*Form, button, releaseAt);
    QVERIFY(TFormState(*Form) == before);
}

void TestWindow::clickAfterReleaseOutside()
{
    PressAndRelease(*Form, Qt::LeftButton, Outside);
    QCOMPARE(Form->form().stage(), TStage::FirstDeal);
    // A release alone, as when the press went to another window.
    QTest::mouseRelease(Form->windowHandle(), Qt::LeftButton, {}, Inside, 1000);
    QCOMPARE(Form->form().stage(), TStage::FirstDeal);
    PressAndRelease(*Form, Qt::LeftButton, Inside, 1000);
    QCOMPARE(Form->form().stage(), TStage::Thinking);
}

void TestWindow::doubleClickCountsOnce()
{
    Play(*Form, 20);
    QCOMPARE(Form->form().stage(), TStage::Reveal);
    // A press and a release, and the second press that Qt turns into a
    // double click, and its release.
    QTest::mouseDClick(Form->windowHandle(), Qt::LeftButton, {}, Inside);
    QCOMPARE(Form->form().stage(), TStage::FirstDeal);
    // The next click is a click again (Qt Test leaves more than the
    // double-click interval between them).
    PressAndRelease(*Form, Qt::LeftButton, Inside);
    QCOMPARE(Form->form().stage(), TStage::Thinking);
}

void TestWindow::paintNeverChangesState_data()
{
    QTest::addColumn<int>("ticks"); // after a click on the first deal; -1: no click
    QTest::newRow("first deal") << -1;
    QTest::newRow("thinking") << 1;
    QTest::newRow("reveal") << 20;
}

void TestWindow::paintNeverChangesState()
{
    QFETCH(int, ticks);
    // Only the paint may act from here on: the animation is held.
    if (ticks >= 0)
        Play(*Form, ticks);
    const TFormState before(*Form);
    Form->repaint();
    // Covering and uncovering the window paints it again.
    Form->hide();
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    const QImage shown = Form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(TFormState(*Form) == before);
    QCOMPARE(shown, before.Page.convertToFormat(QImage::Format_RGB32));
}

void TestWindow::windowDefinition()
{
    QCOMPARE(Form->windowTitle(), Req::At(QStringLiteral("window.caption")).toString());
    const QSize client = Req::ClientSize();
    QCOMPARE(Form->size(), client);
    QCOMPARE(Form->minimumSize(), client);
    QCOMPARE(Form->maximumSize(), client);
    QCOMPARE(PageOf(*Form).size(), client);
    const Qt::WindowFlags flags = Form->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(Form->findChildren<QWidget *>().size(), 0);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
