// SPDX-License-Identifier: GPL-3.0-or-later
// The three stages of the trick, driven through the tests' own front end:
// what each shows, how clicks move the trick on, and what is ignored. What
// should be shown comes from the tests' own requirements table.
#include "PageCheck.h"
#include "PageImage.h"
#include "Requirements.h"
#include "ScriptedRandom.h"
#include "TestPlatform.h"
#include "page/Palette.h"

#include <QTest>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

using TStage = TProgramForm::TStage;
using TCursor = TFormPlatform::TCursor;

QRect SlotRect(int slot)
{
    return {Req::Slot(slot), Req::CardSize()};
}

QImage PageOf(const TTestForm &form)
{
    return PageImage(*form->page());
}

QString FirstNonPaletteColour(const QImage &page)
{
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (!Palette::Contains(page.pixel(x, y)))
                return QStringLiteral("(%1, %2)").arg(x).arg(y);
    return {};
}

TCardSlots Sorted(TCardSlots cards)
{
    std::sort(cards.begin(), cards.end());
    return cards;
}

TCardSlots FromInts(const std::vector<int> &ints)
{
    TCardSlots out{};
    for (size_t i = 0; i < out.size() && i < ints.size(); ++i)
        out[i] = static_cast<quint8>(ints[i]);
    return out;
}

// Twelve swaps of two different slots below n, as a deal asks the random
// source for them: a, then b.
std::vector<int> Swaps(int n, int offset)
{
    std::vector<int> numbers;
    for (int step = 0; step < 12; ++step) {
        const int a = (step + offset) % n, b = (step * 2 + offset + 1) % n;
        numbers.push_back(a);
        numbers.push_back(b == a ? (b + 1) % n : b);
    }
    return numbers;
}

// The cards of order after those swaps.
TCardSlots Swapped(TCardSlots order, const std::vector<int> &swaps)
{
    for (size_t i = 0; i + 1 < swaps.size(); i += 2)
        std::swap(order[size_t(swaps[i])], order[size_t(swaps[i + 1])]);
    return order;
}

// Everything a click or a tick may change, to compare before and after: the
// trick's state, its timer as the trick set it and as the platform runs it,
// the cursor, what was asked of the platform, and the page's pixels.
struct TFormState
{
    TStage Stage;
    TCardSlots Cards;
    qint32 FrameNo;
    qint32 PassNo;
    bool TimerEnabled;
    int TimerInterval;
    bool PlatformTimerRunning;
    int PlatformTimerInterval;
    size_t TimerCalls;
    TCursor Cursor;
    size_t CursorCalls;
    size_t Repaints;
    size_t Failures;
    QImage Page;

    explicit TFormState(const TTestForm &form)
        : Stage(form->stage())
        , Cards(form->cards())
        , FrameNo(form->frameNo())
        , PassNo(form->passNo())
        , TimerEnabled(form->timerEnabled())
        , TimerInterval(form->timerInterval())
        , PlatformTimerRunning(form.Platform.TimerRunning)
        , PlatformTimerInterval(form.Platform.TimerInterval)
        , TimerCalls(form.Platform.TimerStarts.size() + size_t(form.Platform.TimerStops))
        , Cursor(form.Platform.Cursor)
        , CursorCalls(form.Platform.CursorsSet.size())
        , Repaints(form.Platform.Repaints.size())
        , Failures(form.Platform.Failures.size())
        , Page(PageOf(form))
    {
    }

    bool operator==(const TFormState &) const = default;
};

} // namespace

class TestStages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Guards against a deal page with a card missing, twice or misplaced, a
    // line with another word, size, place or colour, a line cut by the box
    // of the next, leftovers of an earlier stage, a colour the 256-colour
    // page cannot hold, or a screen that was not repainted with it.
    void dealPages_data();
    void dealPages();
    // Guards against a size in points that turns into the wrong pixel size.
    void pointsToPixels_data();
    void pointsToPixels();
    // Guards against a thinking stage that draws something early, keeps the
    // default cursor, or starts the timer slow or not at all.
    void clickEntersThinking();
    // Guards against a reveal that leaves the timer running or the busy
    // cursor on, or that lets a card of the first deal through.
    void revealStopsTheAnimation();
    // Guards against a new round that reuses the last order or other cards,
    // or sets a busy cursor again.
    void clickInRevealDealsAgain();
    // Guards against a deal that goes on shuffling from the order the last
    // deal of its set left, instead of starting from the ordered slots.
    void everyDealStartsFromTheOrderedSlots();
    // Guards against a random source started from a fixed number instead of
    // the clock: every run would deal the same cards.
    void clockStartsEachFormAfresh();
    // Guards against a click while thinking, or a tick that comes when the
    // animation is not running, moving the trick on or repainting.
    void ignoredInput_data();
    void ignoredInput();
    // Guards against a paint that changes what it paints, or paints other
    // pixels than the page's, in any of the front ends' formats.
    void paintNeverChangesState_data();
    void paintNeverChangesState();
    // Guards against a form of another caption or size than the window's.
    void formDefinition();
    // Guards against a line running past the window's edges.
    void linesInsideWindow_data();
    void linesInsideWindow();

private:
    std::unique_ptr<TTestForm> Form;
};

void TestStages::init()
{
    Form = std::make_unique<TTestForm>();
}

void TestStages::cleanup()
{
    Form.reset();
}

void TestStages::dealPages_data()
{
    QTest::addColumn<bool>("reveal");
    QTest::newRow("first deal at start") << false;
    QTest::newRow("reveal") << true;
}

void TestStages::dealPages()
{
    QFETCH(bool, reveal);
    if (reveal)
        Form->Play(Req::Timing("ticks"));
    const QImage page = PageOf(*Form);
    const std::vector<Req::TLine> lines{Req::Line(reveal ? QStringLiteral("reveal1") : QStringLiteral("ask1")),
                                        Req::Line(reveal ? QStringLiteral("reveal2") : QStringLiteral("ask2")),
                                        Req::Line(QStringLiteral("footer"))};

    QCOMPARE((*Form)->stage(), reveal ? TStage::Reveal : TStage::FirstDeal);
    const TCardSlots &cards = (*Form)->cards();
    if (reveal) {
        std::vector<int> faces(cards.begin(), cards.begin() + 5);
        std::sort(faces.begin(), faces.end());
        QCOMPARE(faces, Req::Ints(QStringLiteral("cards.second_faces")));
        QCOMPARE(int(cards[5]), Req::At(QStringLiteral("cards.back")).toInt());
    } else {
        QCOMPARE(Sorted(cards), FromInts(Req::Ints(QStringLiteral("cards.first_set"))));
    }

    // Each slot shows, by its pixels, the card the form says lies there.
    for (int slot = 0; slot < 6; ++slot) {
        QCOMPARE(PageCheck::PictureAt(page, (*Form)->cardList(), cards[size_t(slot)], Req::Slot(slot)), QString());
        QCOMPARE(PageCheck::PictureIn(page, (*Form)->cardList(), slot), int(cards[size_t(slot)]));
    }

    std::vector<QRect> allowed;
    for (int slot = 0; slot < 6; ++slot)
        allowed.push_back(SlotRect(slot));
    for (const Req::TLine &line : lines) {
        QCOMPARE(PageCheck::LineShown(page, line), QString());
        allowed.push_back(PageCheck::InkArea(page.size(), line));
    }
    QCOMPARE(PageCheck::StrayPixel(page, allowed), QString());
    QCOMPARE(FirstNonPaletteColour(page), QString());
    // The form says the same: no figure and no animation line.
    QCOMPARE((*Form)->figureShown(), -1);
    QVERIFY(!(*Form)->animationLineShown());

    // What the screen shows is the page, pixel for pixel, and every repaint
    // lay on the page.
    QVERIFY(!Form->Platform.Repaints.empty());
    QVERIFY(!Form->Platform.OutsideScreen);
    QCOMPARE(Form->Platform.Screen, page);
    QCOMPARE(Form->Platform.Failures.size(), size_t(0));
}

void TestStages::pointsToPixels_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    for (const Req::TLine &line : Req::Lines())
        QTest::addRow("%s", qPrintable(line.Name)) << line.Points << line.Pixels;
}

void TestStages::pointsToPixels()
{
    QFETCH(int, points);
    QFETCH(int, pixels);
    QCOMPARE(PixelsFromPoints(points), pixels);
}

void TestStages::clickEntersThinking()
{
    const size_t repaintsBefore = Form->Platform.Repaints.size();
    Form->Click();
    QCOMPARE((*Form)->stage(), TStage::Thinking);
    QCOMPARE((*Form)->frameNo(), 0);
    QCOMPARE((*Form)->passNo(), 0);
    QVERIFY((*Form)->timerEnabled());
    QCOMPARE((*Form)->timerInterval(), Req::Timing("first_tick_ms"));
    QVERIFY(Form->Platform.TimerRunning);
    QCOMPARE(Form->Platform.TimerInterval, Req::Timing("first_tick_ms"));
    QCOMPARE(Form->Platform.Cursor, TCursor::HourGlass);
    QCOMPARE((*Form)->figureShown(), -1);
    QVERIFY(!(*Form)->animationLineShown());

    // A white page but for the footer until the first tick, on the screen
    // at once.
    const QImage page = PageOf(*Form);
    const Req::TLine footer = Req::Line(QStringLiteral("footer"));
    QCOMPARE(PageCheck::LineShown(page, footer), QString());
    QCOMPARE(PageCheck::StrayPixel(page, {PageCheck::InkArea(page.size(), footer)}), QString());
    QVERIFY(Form->Platform.Repaints.size() > repaintsBefore);
    QCOMPARE(Form->Platform.Screen, page);
}

void TestStages::revealStopsTheAnimation()
{
    Form->Play(Req::Timing("ticks"));
    QCOMPARE((*Form)->stage(), TStage::Reveal);
    QVERIFY(!(*Form)->timerEnabled());
    QVERIFY(!Form->Platform.TimerRunning);
    QCOMPARE(Form->Platform.Cursor, TCursor::Default);
    // No tick follows the reveal.
    QVERIFY(!Form->Tick());
    const std::vector<int> first = Req::Ints(QStringLiteral("cards.first_set"));
    for (quint8 card : (*Form)->cards())
        QVERIFY(std::find(first.begin(), first.end(), card) == first.end());
}

void TestStages::clickInRevealDealsAgain()
{
    std::set<TCardSlots> orders{(*Form)->cards()};
    for (int round = 0; round < 5; ++round) {
        Form->Play(Req::Timing("ticks"));
        const size_t cursorsBefore = Form->Platform.CursorsSet.size();
        Form->Click();
        QCOMPARE((*Form)->stage(), TStage::FirstDeal);
        QCOMPARE(Form->Platform.Cursor, TCursor::Default);
        QCOMPARE(Form->Platform.CursorsSet.size(), cursorsBefore); // stays as the reveal left it
        QVERIFY(!Form->Platform.TimerRunning);
        QCOMPARE(Sorted((*Form)->cards()), FromInts(Req::Ints(QStringLiteral("cards.first_set"))));
        const QImage page = PageOf(*Form);
        for (int slot = 0; slot < 6; ++slot)
            QCOMPARE(PageCheck::PictureIn(page, (*Form)->cardList(), slot), int((*Form)->cards()[size_t(slot)]));
        QCOMPARE(Form->Platform.Screen, page);
        orders.insert((*Form)->cards());
    }
    // Six deals from one source: a source started again from the same
    // number, or a deal that continues from the last order, would repeat.
    QVERIFY2(orders.size() >= 5, qPrintable(QString::number(orders.size())));
}

void TestStages::everyDealStartsFromTheOrderedSlots()
{
    // The same swaps for every first deal, and others for every reveal: each
    // deal must come out as those swaps make of its set in order.
    const std::vector<int> first = Swaps(6, 0), second = Swaps(5, 3);
    std::vector<int> script;
    for (int round = 0; round < 2; ++round)
        for (const std::vector<int> *deal : {&first, &second})
            script.insert(script.end(), deal->begin(), deal->end());
    auto random = std::make_unique<TScriptedRandom>(script);
    const TScriptedRandom &used = *random;
    Form = std::make_unique<TTestForm>(std::move(random));

    std::vector<int> secondSet = Req::Ints(QStringLiteral("cards.second_faces"));
    secondSet.push_back(Req::At(QStringLiteral("cards.back")).toInt());
    const TCardSlots firstDeal = Swapped(FromInts(Req::Ints(QStringLiteral("cards.first_set"))), first);
    const TCardSlots reveal = Swapped(FromInts(secondSet), second);
    for (int round = 0; round < 2; ++round) {
        if (round > 0)
            Form->Click();
        QCOMPARE((*Form)->cards(), firstDeal);
        Form->Play(Req::Timing("ticks"));
        QCOMPARE((*Form)->cards(), reveal);
    }
    QCOMPARE(used.Left(), size_t(0));
    QCOMPARE(Form->Platform.Failures.size(), size_t(0));
}

void TestStages::clockStartsEachFormAfresh()
{
    // Forms made one after another, as separate runs of the program would
    // be, deal different orders. Twelve swaps reach 360 orders, so eight
    // forms all dealing one order would be far beyond chance.
    std::set<TCardSlots> orders;
    for (int run = 0; run < 8; ++run) {
        const TTestForm form(nullptr);
        orders.insert(form->cards());
        QTest::qSleep(1);
    }
    QVERIFY2(orders.size() > 1, "eight forms dealt the same order");
}

void TestStages::ignoredInput_data()
{
    QTest::addColumn<int>("ticks"); // -1: the first deal; past the last: the reveal
    QTest::addColumn<bool>("click"); // else a tick, handed straight to the form
    const int all = Req::Timing("ticks");
    QTest::newRow("click while thinking, before the first tick") << 0 << true;
    QTest::newRow("click while thinking, after 3 ticks") << 3 << true;
    QTest::newRow("click while thinking, after the silent tick") << all / 2 << true;
    QTest::newRow("click while thinking, before the last tick") << all - 1 << true;
    QTest::newRow("late tick on the first deal") << -1 << false;
    QTest::newRow("late tick on the reveal") << all << false;
}

void TestStages::ignoredInput()
{
    QFETCH(int, ticks);
    QFETCH(bool, click);
    if (ticks >= 0)
        Form->Play(ticks);
    const TFormState before(*Form);
    if (click)
        Form->Click();
    else
        (*Form)->AnimateTimerTimer(); // a tick the platform had queued before the timer stopped
    QVERIFY(TFormState(*Form) == before);
    // The animation goes on to its end as if nothing had come.
    if (before.Stage == TStage::Thinking) {
        QCOMPARE(Form->Ticks(Req::Timing("ticks")), Req::Timing("ticks") - ticks);
        QCOMPARE((*Form)->stage(), TStage::Reveal);
    }
}

void TestStages::paintNeverChangesState_data()
{
    QTest::addColumn<int>("ticks"); // -1: the first deal
    QTest::addColumn<int>("format");
    const int all = Req::Timing("ticks");
    const std::pair<const char *, TPixelFormat> formats[] = {
        {"Indexed8", TPixelFormat::Indexed8}, {"Xrgb32", TPixelFormat::Xrgb32}, {"Rgba8888", TPixelFormat::Rgba8888}};
    for (const auto &[name, format] : formats) {
        QTest::addRow("first deal, %s", name) << -1 << int(format);
        QTest::addRow("thinking, %s", name) << 1 << int(format);
        QTest::addRow("reveal, %s", name) << all << int(format);
    }
}

void TestStages::paintNeverChangesState()
{
    QFETCH(int, ticks);
    QFETCH(int, format);
    if (ticks >= 0)
        Form->Play(ticks);
    const TFormState before(*Form);
    const QImage page = before.Page.convertToFormat(QImage::Format_RGB32);

    // The whole page, then a part across a card's edge and past the page's
    // bottom (a window a little taller than the page is white there), twice
    // each, as a window covered and uncovered would ask for them.
    const QRect areas[] = {QRect(QPoint(0, 0), page.size()), QRect(Req::Slot(4) + QPoint(-7, 60), QSize(90, 200))};
    for (int pass = 0; pass < 2; ++pass)
        for (const QRect &area : areas) {
            const int bytes = TPixelFormat(format) == TPixelFormat::Indexed8 ? 1 : 4;
            std::vector<std::uint8_t> buffer(size_t(area.width() * area.height() * bytes), 0x5a);
            (*Form)->FormPaint(PageCheck::Core(area),
                              {buffer.data(), std::ptrdiff_t(area.width() * bytes), TPixelFormat(format)});
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x) {
                    const std::uint8_t *p = buffer.data() + size_t((y * area.width() + x) * bytes);
                    const QRgb shown = PageCheck::ShownIn(p, TPixelFormat(format));
                    const QPoint at(area.x() + x, area.y() + y);
                    const QRgb want = page.rect().contains(at) ? page.pixel(at) : qRgb(255, 255, 255);
                    if (shown != want)
                        QFAIL(qPrintable(QStringLiteral("(%1, %2) painted #%3, the page holds #%4")
                                             .arg(area.x() + x)
                                             .arg(area.y() + y)
                                             .arg(shown, 8, 16)
                                             .arg(want, 8, 16)));
                }
        }
    QVERIFY(TFormState(*Form) == before);
}

void TestStages::formDefinition()
{
    QCOMPARE(QString::fromUtf8(TProgramForm::Caption.data(), qsizetype(TProgramForm::Caption.size())),
             Req::At(QStringLiteral("window.caption")).toString());
    const QSize client = Req::ClientSize();
    QCOMPARE(PageCheck::ToQt(TProgramForm::DefinedSize), client);
    QCOMPARE((*Form)->zoom(), 1);
    QCOMPARE(PageCheck::ToQt((*Form)->page()->Size()), client);
    QCOMPARE(Form->Platform.Screen.size(), client);
}

void TestStages::linesInsideWindow_data()
{
    Req::AddLineRows();
}

void TestStages::linesInsideWindow()
{
    QFETCH(QString, name);
    const Req::TLine line = Req::Line(name);
    const QSize client = Req::ClientSize();
    // Rendered on a larger page, so that a line running off would show.
    const QRect ink = PageCheck::InkArea(client * 2, line);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(QRect(QPoint(0, 0), client).contains(ink),
             qPrintable(QStringLiteral("ink reaches (%1, %2)").arg(ink.right()).arg(ink.bottom())));
}

QTEST_MAIN(TestStages)
#include "tst_stages.moc"
