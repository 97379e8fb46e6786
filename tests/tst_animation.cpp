// SPDX-License-Identifier: GPL-3.0-or-later
// The thinking animation: twenty ticks, two passes of five pictures with a
// red line each, then the reveal by itself.
#include "FormFixture.h"
#include "PageCheck.h"

#include <QTest>

namespace {

const QPoint FigurePlace(150, 100);

// Counts the paints the window receives: a repaint shows up as one.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

bool FigureIs(const TProgramForm &form, int picture)
{
    const QImage shown = form.Page->Image().copy(QRect(FigurePlace, form.AnimateList.Size()));
    return shown == form.AnimateList.Picture(picture).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestAnimation : public QObject
{
    Q_OBJECT

private slots:
    // Guards against any step of the tick handler drifting from the course
    // of the animation: counters, interval, picture, line, repaint, reveal.
    void ticks_data();
    void ticks();
    // Guards against a real timer that stalls, reorders or skips ticks.
    void realTimerReachesTheReveal();
    // Guards against a tick arriving after the window was closed.
    void closingStopsTheAnimation();
};

void TestAnimation::ticks_data()
{
    QTest::addColumn<int>("tick");
    QTest::addColumn<int>("frameNo");
    QTest::addColumn<int>("passNo");
    QTest::addColumn<int>("picture"); // on the page after the tick
    QTest::addColumn<int>("line");    // 0 "Думаю ...", 1 "Почти придумал ..."
    QTest::addColumn<bool>("repainted");

    for (int tick = 1; tick <= 19; ++tick) {
        const int pass = tick <= 10 ? 0 : 1;
        const int frame = tick % 10;
        const int picture = frame == 0 ? 5 : std::min(frame, 5);
        QTest::addRow("tick %d", tick) << tick << frame << (tick == 10 ? 1 : pass) << picture << pass
                                       << (frame != 0);
    }
    QTest::addRow("tick 20") << 20 << 0 << 2 << -1 << -1 << true;
}

void TestAnimation::ticks()
{
    QFETCH(int, tick);
    QFETCH(int, frameNo);
    QFETCH(int, passNo);
    QFETCH(int, picture);
    QFETCH(int, line);
    QFETCH(bool, repainted);

    const auto form = ShownForm();
    QVERIFY(form);
    QTest::mouseClick(form.get(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(form->Stage, TProgramForm::Thinking);

    TPaintCounter counter;
    form->installEventFilter(&counter);
    for (int i = 1; i < tick; ++i)
        form->AnimateTimerTimer();
    const QImage before = form->Page->Image().copy();
    const int paintsBefore = counter.Paints;
    form->AnimateTimerTimer();

    QCOMPARE(form->FrameNo, frameNo);
    QCOMPARE(form->PassNo, passNo);
    QCOMPARE(counter.Paints - paintsBefore, repainted ? 1 : 0);
    if (tick == 20) {
        QCOMPARE(form->Stage, TProgramForm::Reveal);
        QVERIFY(!form->AnimateTimer->isActive());
        QCOMPARE(form->Cards[5], quint8(CardSet::CardBack));
        QVERIFY(PageCheck::LineAt(form->Page->Image(), Texts::Reveal1));
        return;
    }
    QCOMPARE(form->Stage, TProgramForm::Thinking);
    QVERIFY(form->AnimateTimer->isActive());
    QCOMPARE(form->AnimateTimer->interval(), 400);
    QVERIFY2(FigureIs(*form, picture), qPrintable(QStringLiteral("picture %1 expected").arg(picture)));
    QVERIFY(PageCheck::LineAt(form->Page->Image(), line == 0 ? Texts::Thinking : Texts::Almost));
    if (!repainted)
        QCOMPARE(form->Page->Image(), before);
    // Nothing but the figure, its line and the footer is ever on the page.
    const std::vector<QRect> allowed{QRect(FigurePlace, form->AnimateList.Size()), PageCheck::Box(Texts::Almost),
                                     PageCheck::Box(Texts::Thinking), PageCheck::Box(Texts::Footer)};
    QCOMPARE(PageCheck::StrayPixel(form->Page->Image(), allowed), QString());
}

void TestAnimation::realTimerReachesTheReveal()
{
    const auto form = ShownForm();
    QVERIFY(form);
    std::vector<std::pair<int, int>> seen; // FrameNo, PassNo after each tick
    std::vector<int> stagesSeen;
    // Connected after the window's own handler, so it sees each tick's result.
    connect(form->AnimateTimer, &QTimer::timeout, form.get(), [&] {
        seen.emplace_back(form->FrameNo, form->PassNo);
        stagesSeen.push_back(form->Stage);
    });
    QTest::mouseClick(form.get(), Qt::LeftButton, {}, QPoint(100, 100));
    QTRY_COMPARE_WITH_TIMEOUT(form->Stage, TProgramForm::Reveal, 20000);
    QTest::qWait(500); // no tick may follow the reveal

    QCOMPARE(seen.size(), size_t(20));
    for (int tick = 1; tick <= 20; ++tick) {
        const int frame = tick % 10;
        const int pass = tick < 10 ? 0 : tick < 20 ? 1 : 2;
        QCOMPARE(seen[static_cast<size_t>(tick - 1)], std::make_pair(frame, pass));
        QCOMPARE(stagesSeen[static_cast<size_t>(tick - 1)], tick < 20 ? 1 : 2);
    }
}

void TestAnimation::closingStopsTheAnimation()
{
    const auto form = ShownForm();
    QVERIFY(form);
    int ticks = 0;
    connect(form->AnimateTimer, &QTimer::timeout, form.get(), [&] { ++ticks; });
    QTest::mouseClick(form.get(), Qt::LeftButton, {}, QPoint(100, 100));
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 5000);

    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    QVERIFY(!form->AnimateTimer->isActive());
    const int ticksAtClose = ticks;
    QTest::qWait(900);
    QCOMPARE(ticks, ticksAtClose);
    QCOMPARE(form->Stage, TProgramForm::Thinking);
}

QTEST_MAIN(TestAnimation)
#include "tst_animation.moc"
