// SPDX-License-Identifier: GPL-3.0-or-later
// A held key counts once, however the desktop repeats it: the window as the
// program makes it, on Qt's offscreen platform, handed keys as Qt hands a
// window a desktop's keys, on the reveal, where the first Space or Enter it
// takes deals anew and the second starts the thinking.
#include "FormFixture.h"
#include "trick/EmbeddedArt.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QList>
#include <QTest>

#include <functional>

namespace {

// One thing that reaches the window: a key pressed or released at a time
// (ms; 0 for none, as keys that Qt's accessibility bridge passes on come),
// marked by Qt as a repeat or not; or the keyboard going to another window.
struct TStep
{
    enum TKind { Press, Release, FocusLost } Kind;
    int Key = 0;
    quint64 At = 0;
    bool Marked = false;
};

TStep Down(int key, quint64 at, bool marked = false) { return {TStep::Press, key, at, marked}; }
TStep Up(int key, quint64 at) { return {TStep::Release, key, at}; }
const TStep FocusLost{TStep::FocusLost};

// A key held from 1000 to 1800 ms, repeated by the desktop every 40 ms from
// 1500 on, each repeat the steps repeat makes for its time; untimed, every
// time is none.
QList<TStep> Held(int key, bool timed, const std::function<QList<TStep>(quint64)> &repeat)
{
    const auto t = [timed](quint64 at) { return timed ? at : 0; };
    QList<TStep> steps{Down(key, t(1000))};
    for (quint64 at = 1500; at < 1700; at += 40)
        steps += repeat(t(at));
    steps += Up(key, t(1800));
    return steps;
}

void Send(QWidget &window, const TStep &step)
{
    if (step.Kind == TStep::FocusLost) {
        QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(&window, &lost);
        return;
    }
    const QString text = step.Key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QKeyEvent key(step.Kind == TStep::Press ? QEvent::KeyPress : QEvent::KeyRelease, step.Key, Qt::NoModifier, 0, 0,
                  0, text, step.Marked);
    key.setTimestamp(step.At);
    QCoreApplication::sendEvent(&window, &key);
}

} // namespace

Q_DECLARE_METATYPE(QList<TStep>)

class TestKeyRepeat : public QObject
{
    Q_OBJECT

private slots:
    // Guards against a held key playing on every repeat (marked by Qt, a
    // release and a press at one instant, presses alone, with or without
    // times), a second press not playing (also without times, or once the
    // key was let go in another window), or a key pressed beside another
    // taken for the other's repeat.
    void keys_data();
    void keys();
    // Guards against the trick's window moving on at a repeat that Qt marks
    // as one, where no filter of the desktop's stands before it: the
    // window's own rule.
    void markedRepeatOnTheWindowAlone();
};

void TestKeyRepeat::keys_data()
{
    QTest::addColumn<QList<TStep>>("steps");
    QTest::addColumn<int>("presses"); // the presses the window takes

    const int space = Qt::Key_Space;
    QTest::newRow("pressed once") << QList<TStep>{Down(space, 1000), Up(space, 1100)} << 1;
    QTest::newRow("held, repeats marked")
        << Held(space, true, [](quint64 at) { return QList<TStep>{Down(Qt::Key_Space, at, true)}; }) << 1;
    QTest::newRow("held, a release and a press at one instant")
        << Held(space, true, [](quint64 at) { return QList<TStep>{Up(Qt::Key_Space, at), Down(Qt::Key_Space, at)}; })
        << 1;
    QTest::newRow("held, presses alone")
        << Held(space, true, [](quint64 at) { return QList<TStep>{Down(Qt::Key_Space, at)}; }) << 1;
    QTest::newRow("held, presses alone, no times")
        << Held(space, false, [](quint64 at) { return QList<TStep>{Down(Qt::Key_Space, at)}; }) << 1;
    QTest::newRow("pressed twice") << QList<TStep>{Down(space, 1000), Up(space, 1100), Down(space, 1300), Up(space, 1400)}
                                   << 2;
    QTest::newRow("pressed twice, no times") << QList<TStep>{Down(space, 0), Up(space, 0), Down(space, 0), Up(space, 0)}
                                             << 2;
    // Let go while another window had the keyboard: the release went there.
    QTest::newRow("held, the focus lost, pressed again")
        << QList<TStep>{Down(space, 1000), FocusLost, Down(space, 2000), Up(space, 2100)} << 2;
    QTest::newRow("Return pressed while Space is held")
        << QList<TStep>{Down(space, 1000), Down(Qt::Key_Return, 1200), Up(Qt::Key_Return, 1300), Up(space, 1400)} << 2;
    QTest::newRow("Return pressed as Space is let go")
        << QList<TStep>{Down(space, 1000), Up(space, 1100), Down(Qt::Key_Return, 1100), Up(Qt::Key_Return, 1200)} << 2;
}

void TestKeyRepeat::keys()
{
    QFETCH(QList<TStep>, steps);
    QFETCH(int, presses);
    const std::unique_ptr<TFormWindow> form = ShownForm();
    QVERIFY(form);
    Play(*form, 20);
    QCOMPARE(form->form().stage(), TProgramForm::TStage::Reveal);
    for (const TStep &step : steps)
        Send(*form, step);
    // From the reveal: one press deals anew, a second starts the thinking.
    const TProgramForm::TStage after[] = {TProgramForm::TStage::Reveal, TProgramForm::TStage::FirstDeal,
                                          TProgramForm::TStage::Thinking};
    QCOMPARE(form->form().stage(), after[presses]);
}

void TestKeyRepeat::markedRepeatOnTheWindowAlone()
{
    // The bare window, as the program's own art draws it, without the
    // desktop's key filter.
    TFormWindow form(EmbeddedArt(), 1, std::make_unique<TTwisterRandom>(42));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Play(form, 20);
    QCOMPARE(form.form().stage(), TProgramForm::TStage::Reveal);
    Send(form, Down(Qt::Key_Space, 1000, true));
    QCOMPARE(form.form().stage(), TProgramForm::TStage::Reveal);
    Send(form, Down(Qt::Key_Space, 2000));
    QCOMPARE(form.form().stage(), TProgramForm::TStage::FirstDeal);
}

QTEST_MAIN(TestKeyRepeat)
#include "tst_keyrepeat.moc"
