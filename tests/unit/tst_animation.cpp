// SPDX-License-Identifier: GPL-3.0-or-later
// The thinking animation: twenty ticks, two passes of five pictures with a
// red line each, then the reveal by itself.
#include "FormFixture.h"
#include "PageCheck.h"
#include "Requirements.h"

#include <QTest>

namespace {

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
    const QImage shown = form.page().Image().copy(QRect(Req::FigurePlace(), Req::FigureSize()));
    return shown.convertToFormat(QImage::Format_RGB32)
        == form.animateList().Picture(picture).convertToFormat(QImage::Format_RGB32);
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
    // Guards against "Почти придумал ..." drawn without covering every pixel
    // of "Думаю ..." beneath it.
    void secondLineCoversTheFirst();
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
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("repainted");

    for (int tick = 1; tick <= 19; ++tick) {
        const int pass = tick <= 10 ? 0 : 1;
        const int frame = tick % 10;
        const int picture = frame == 0 ? 5 : std::min(frame, 5);
        QTest::addRow("tick %d", tick) << tick << frame << (tick == 10 ? 1 : pass) << picture
                                       << (pass == 0 ? QStringLiteral("thinking") : QStringLiteral("almost"))
                                       << (frame != 0);
    }
    QTest::addRow("tick 20") << 20 << 0 << 2 << -1 << QString() << true;
}

void TestAnimation::ticks()
{
    QFETCH(int, tick);
    QFETCH(int, frameNo);
    QFETCH(int, passNo);
    QFETCH(int, picture);
    QFETCH(QString, line);
    QFETCH(bool, repainted);

    const auto form = ShownForm();
    QVERIFY(form);
    // The real timer keeps running, as it does between real ticks; the
    // event loop never runs here, so it never fires.
    Click(*form);
    QCOMPARE(form->stage(), TProgramForm::TStage::Thinking);

    TPaintCounter counter;
    form->installEventFilter(&counter);
    Ticks(*form, tick - 1);
    const QImage before = form->page().Image().copy();
    const int paintsBefore = counter.Paints;
    Tick(*form);

    const QImage &page = form->page().Image();
    QCOMPARE(form->frameNo(), frameNo);
    QCOMPARE(form->passNo(), passNo);
    QCOMPARE(counter.Paints - paintsBefore, repainted ? 1 : 0);
    if (tick == 20) {
        QCOMPARE(form->stage(), TProgramForm::TStage::Reveal);
        QVERIFY(!form->animateTimer()->isActive());
        QCOMPARE(int(form->cards()[5]), Req::At(QStringLiteral("cards.back")).toInt());
        QCOMPARE(PageCheck::LineShown(page, Req::Line(QStringLiteral("reveal1"))), QString());
        return;
    }
    QCOMPARE(form->stage(), TProgramForm::TStage::Thinking);
    QVERIFY(form->animateTimer()->isActive());
    QCOMPARE(form->animateTimer()->interval(), Req::Timing("tick_ms"));
    QVERIFY2(FigureIs(*form, picture), qPrintable(QStringLiteral("picture %1 expected").arg(picture)));
    QCOMPARE(PageCheck::LineShown(page, Req::Line(line)), QString());
    QCOMPARE(PageCheck::LineShown(page, Req::Line(QStringLiteral("footer"))), QString());
    if (!repainted)
        QCOMPARE(page, before);
    // Nothing but the figure, its line and the footer is ever on the page.
    const std::vector<QRect> allowed{QRect(Req::FigurePlace(), Req::FigureSize()),
                                     PageCheck::InkArea(page.size(), Req::Line(line)),
                                     PageCheck::InkArea(page.size(), Req::Line(QStringLiteral("footer")))};
    QCOMPARE(PageCheck::StrayPixel(page, allowed), QString());
    // The page's record says the same: that picture, that line, the footer.
    const Req::TLine shownLine = Req::Line(line), footer = Req::Line(QStringLiteral("footer"));
    QCOMPARE(PageCheck::RecordMismatch(form->page(), {{&form->animateList(), picture, allowed.front()},
                                                      {nullptr, -1, {}, &shownLine},
                                                      {nullptr, -1, {}, &footer}}),
             QString());
}

void TestAnimation::secondLineCoversTheFirst()
{
    const auto form = ShownForm();
    QVERIFY(form);
    Play(*form, 11);
    // Where either line has ink, the page shows the second line alone.
    const QImage &page = form->page().Image();
    const Req::TLine almost = Req::Line(QStringLiteral("almost"));
    const QRect both = PageCheck::InkArea(page.size(), Req::Line(QStringLiteral("thinking")))
                       | PageCheck::InkArea(page.size(), almost);
    const QImage alone = PageCheck::LoneLine(page.size(), almost).Page;
    QCOMPARE(page.copy(both).convertToFormat(QImage::Format_RGB32), alone.copy(both));
}

void TestAnimation::realTimerReachesTheReveal()
{
    const auto form = ShownForm();
    QVERIFY(form);
    std::vector<std::pair<int, int>> seen; // FrameNo, PassNo after each tick
    std::vector<TProgramForm::TStage> stagesSeen;
    // Connected after the window's own handler, so it sees each tick's result.
    connect(form->animateTimer(), &QTimer::timeout, form.get(), [&] {
        seen.emplace_back(form->frameNo(), form->passNo());
        stagesSeen.push_back(form->stage());
    });
    Click(*form);
    QTRY_COMPARE_WITH_TIMEOUT(form->stage(), TProgramForm::TStage::Reveal, 20000);
    QTest::qWait(500); // no tick may follow the reveal

    QCOMPARE(int(seen.size()), Req::Timing("ticks"));
    for (int tick = 1; tick <= 20; ++tick) {
        const int frame = tick % 10;
        const int pass = tick < 10 ? 0 : tick < 20 ? 1 : 2;
        QCOMPARE(seen[static_cast<size_t>(tick - 1)], std::make_pair(frame, pass));
        QCOMPARE(stagesSeen[static_cast<size_t>(tick - 1)],
                 tick < 20 ? TProgramForm::TStage::Thinking : TProgramForm::TStage::Reveal);
    }
}

void TestAnimation::closingStopsTheAnimation()
{
    const auto form = ShownForm();
    QVERIFY(form);
    int ticks = 0;
    connect(form->animateTimer(), &QTimer::timeout, form.get(), [&] { ++ticks; });
    Click(*form);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 5000);

    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    QVERIFY(!form->animateTimer()->isActive());
    const int ticksAtClose = ticks;
    QTest::qWait(900);
    QCOMPARE(ticks, ticksAtClose);
    QCOMPARE(form->stage(), TProgramForm::TStage::Thinking);
}

QTEST_MAIN(TestAnimation)
#include "tst_animation.moc"
