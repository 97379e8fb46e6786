// SPDX-License-Identifier: GPL-3.0-or-later
// The three stages on the real window: what each shows, how clicks move the
// trick on, and what is ignored. What should be shown comes from the tests'
// own requirements table.
#include "FormFixture.h"
#include "PageCheck.h"
#include "Requirements.h"
#include "ScriptedRandom.h"
#include "page/Palette.h"

#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <set>

Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

QRect SlotRect(int slot)
{
    return {Req::Slot(slot), Req::CardSize()};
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

} // namespace

class TestStages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Guards against a deal page with a card missing, twice or misplaced, a
    // line with another word, size, place or colour, a line cut by the box
    // of the next, leftovers of an earlier stage, or a colour the 256-colour
    // page cannot hold.
    void dealPages_data();
    void dealPages();
    // Guards against a size in points that turns into the wrong pixel size.
    void pointsToPixels_data();
    void pointsToPixels();
    // Guards against a thinking stage that draws something early, keeps the
    // default cursor or starts the timer slow or coarse.
    void clickEntersThinking();
    // Guards against a reveal that leaves the timer running or the busy
    // cursor on, or that lets a card of the first deal through.
    void revealStopsTheAnimation();
    // Guards against a new round that reuses the last order or other cards.
    void clickInRevealDealsAgain();
    // Guards against a deal that goes on shuffling from the order the last
    // deal of its set left, instead of starting from the ordered slots.
    void everyDealStartsFromTheOrderedSlots();
    // Guards against a random source started from a fixed number instead of
    // the clock: every run would deal the same cards.
    void clockStartsEachWindowAfresh();
    // Guards against input that should do nothing moving the trick on.
    void ignoredInput_data();
    void ignoredInput();
    // Guards against a paint that changes what it paints.
    void paintNeverChangesState_data();
    void paintNeverChangesState();
    // Guards against a resizable window, extra title buttons or a wrong caption.
    void windowDefinition();
    // Guards against a line running past the window's edges.
    void linesInsideWindow_data();
    void linesInsideWindow();

private:
    void Click(Qt::MouseButton button = Qt::LeftButton, QPoint releaseAt = Inside);
    std::unique_ptr<TProgramForm> Form;
};

void TestStages::init()
{
    Form = ShownForm();
    QVERIFY(Form);
}

void TestStages::cleanup()
{
    Form.reset();
}

void TestStages::Click(Qt::MouseButton button, QPoint releaseAt)
{
    QTest::mousePress(Form.get(), button, {}, Inside);
    QTest::mouseRelease(Form.get(), button, {}, releaseAt);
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
        Play(*Form, 20);
    const QImage &page = Form->page().Image();
    const std::vector<Req::TLine> lines{Req::Line(reveal ? QStringLiteral("reveal1") : QStringLiteral("ask1")),
                                        Req::Line(reveal ? QStringLiteral("reveal2") : QStringLiteral("ask2")),
                                        Req::Line(QStringLiteral("footer"))};

    QCOMPARE(Form->stage(), reveal ? TProgramForm::TStage::Reveal : TProgramForm::TStage::FirstDeal);
    if (reveal) {
        std::vector<int> faces(Form->cards().begin(), Form->cards().begin() + 5);
        std::sort(faces.begin(), faces.end());
        QCOMPARE(faces, Req::Ints(QStringLiteral("cards.second_faces")));
        QCOMPARE(int(Form->cards()[5]), Req::At(QStringLiteral("cards.back")).toInt());
    } else {
        QCOMPARE(Sorted(Form->cards()), FromInts(Req::Ints(QStringLiteral("cards.first_set"))));
    }

    for (int slot = 0; slot < 6; ++slot)
        QCOMPARE(PageCheck::PictureAt(page, Form->cardList(), Form->cards()[static_cast<size_t>(slot)], Req::Slot(slot)),
                 QString());

    std::vector<QRect> allowed;
    for (int slot = 0; slot < 6; ++slot)
        allowed.push_back(SlotRect(slot));
    for (const Req::TLine &line : lines) {
        QCOMPARE(PageCheck::LineShown(page, line), QString());
        allowed.push_back(PageCheck::InkArea(page.size(), line));
    }
    QCOMPARE(PageCheck::StrayPixel(page, allowed), QString());
    QCOMPARE(FirstNonPaletteColour(page), QString());

    // The page's own record of what it shows tells the same: the cards that
    // lie in the slots, and the lines.
    std::vector<PageCheck::TExpectedItem> shown;
    for (int slot = 0; slot < 6; ++slot)
        shown.push_back({&Form->cardList(), PageCheck::PictureIn(page, Form->cardList(), slot), SlotRect(slot)});
    for (const Req::TLine &line : lines)
        shown.push_back({nullptr, -1, {}, &line});
    QCOMPARE(PageCheck::RecordMismatch(Form->page(), shown), QString());

    // What the window shows is the page, pixel for pixel.
    QCOMPARE(Form->grab().toImage().convertToFormat(QImage::Format_RGB32), page.convertToFormat(QImage::Format_RGB32));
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
    Click();
    QCOMPARE(Form->stage(), TProgramForm::TStage::Thinking);
    QCOMPARE(Form->frameNo(), 0);
    QCOMPARE(Form->passNo(), 0);
    QVERIFY(Form->animateTimer()->isActive());
    QCOMPARE(Form->animateTimer()->interval(), Req::Timing("first_tick_ms"));
    QCOMPARE(Form->animateTimer()->timerType(), Qt::PreciseTimer);
    QCOMPARE(Form->cursor().shape(), Qt::WaitCursor);

    // A white page but for the footer until the first tick.
    const QImage &page = Form->page().Image();
    const Req::TLine footer = Req::Line(QStringLiteral("footer"));
    QCOMPARE(PageCheck::LineShown(page, footer), QString());
    QCOMPARE(PageCheck::StrayPixel(page, {PageCheck::InkArea(page.size(), footer)}), QString());
}

void TestStages::revealStopsTheAnimation()
{
    Play(*Form, 20);
    QCOMPARE(Form->stage(), TProgramForm::TStage::Reveal);
    QVERIFY(!Form->animateTimer()->isActive());
    QCOMPARE(Form->cursor().shape(), Qt::ArrowCursor);
    const std::vector<int> first = Req::Ints(QStringLiteral("cards.first_set"));
    for (quint8 card : Form->cards())
        QVERIFY(std::find(first.begin(), first.end(), card) == first.end());
}

void TestStages::clickInRevealDealsAgain()
{
    std::set<TCardSlots> orders{Form->cards()};
    for (int round = 0; round < 5; ++round) {
        Play(*Form, 20);
        Click();
        QCOMPARE(Form->stage(), TProgramForm::TStage::FirstDeal);
        QCOMPARE(Form->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!Form->animateTimer()->isActive());
        QCOMPARE(Sorted(Form->cards()), FromInts(Req::Ints(QStringLiteral("cards.first_set"))));
        QCOMPARE(PageCheck::PictureAt(Form->page().Image(), Form->cardList(), Form->cards()[0], Req::Slot(0)),
                 QString());
        orders.insert(Form->cards());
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
    Form = ShownForm(std::move(random));
    QVERIFY(Form);

    std::vector<int> secondSet = Req::Ints(QStringLiteral("cards.second_faces"));
    secondSet.push_back(Req::At(QStringLiteral("cards.back")).toInt());
    const TCardSlots firstDeal = Swapped(FromInts(Req::Ints(QStringLiteral("cards.first_set"))), first);
    const TCardSlots reveal = Swapped(FromInts(secondSet), second);
    for (int round = 0; round < 2; ++round) {
        if (round > 0)
            Click();
        QCOMPARE(Form->cards(), firstDeal);
        Play(*Form, 20);
        QCOMPARE(Form->cards(), reveal);
    }
    QCOMPARE(used.Left(), size_t(0));
}

void TestStages::clockStartsEachWindowAfresh()
{
    // Windows made one after another, as separate runs of the program would
    // be, deal different orders. Twelve swaps reach 360 orders, so eight
    // windows all dealing one order would be far beyond chance.
    std::set<TCardSlots> orders;
    for (int run = 0; run < 8; ++run) {
        TProgramForm window;
        orders.insert(window.cards());
        QTest::qSleep(1);
    }
    QVERIFY2(orders.size() > 1, "eight windows dealt the same order");
}

void TestStages::ignoredInput_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    const QPoint outside(600, 100);
    QTest::newRow("left click while thinking") << 1 << Qt::LeftButton << Inside;
    QTest::newRow("right button, first deal") << 0 << Qt::RightButton << Inside;
    QTest::newRow("middle button, first deal") << 0 << Qt::MiddleButton << Inside;
    QTest::newRow("right button, reveal") << 2 << Qt::RightButton << Inside;
    QTest::newRow("middle button, reveal") << 2 << Qt::MiddleButton << Inside;
    QTest::newRow("left press released outside, first deal") << 0 << Qt::LeftButton << outside;
    QTest::newRow("left press released outside, reveal") << 2 << Qt::LeftButton << QPoint(-5, 250);
}

void TestStages::ignoredInput()
{
    QFETCH(int, stage);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    // Part way into the animation, as a user would click, or on the reveal.
    if (stage >= 1)
        Play(*Form, stage == 1 ? 3 : 20);
    const TFormState before(*Form);
    Click(button, releaseAt);
    QVERIFY(TFormState(*Form) == before);
}

void TestStages::paintNeverChangesState_data()
{
    QTest::addColumn<int>("stage");
    QTest::newRow("first deal") << 0;
    QTest::newRow("thinking") << 1;
    QTest::newRow("reveal") << 2;
}

void TestStages::paintNeverChangesState()
{
    QFETCH(int, stage);
    // Only the paint may act from here on: the animation is held.
    if (stage >= 1)
        Play(*Form, stage == 1 ? 1 : 20);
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

void TestStages::windowDefinition()
{
    QCOMPARE(Form->windowTitle(), Req::At(QStringLiteral("window.caption")).toString());
    const QSize client = Req::ClientSize();
    QCOMPARE(Form->size(), client);
    QCOMPARE(Form->minimumSize(), client);
    QCOMPARE(Form->maximumSize(), client);
    QCOMPARE(Form->page().Image().size(), client);
    const Qt::WindowFlags flags = Form->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(Form->findChildren<QWidget *>().size(), 0);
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
