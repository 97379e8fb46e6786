// SPDX-License-Identifier: GPL-3.0-or-later
// The three stages on the real window: what each shows, how clicks move the
// trick on, and what is ignored.
#include "FormFixture.h"
#include "PageCheck.h"
#include "Palette.h"

#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <set>

Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(TTextLine)

namespace {

const QPoint Inside(230, 200);

std::vector<QRect> CardRects()
{
    std::vector<QRect> rects;
    for (int slot = 0; slot < CardSet::SlotCount; ++slot)
        rects.emplace_back(CardSet::SlotPlace(slot), CardSet::CardSize);
    return rects;
}

QString FirstNonPaletteColour(const QImage &page)
{
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (!Palette::Contains(page.pixel(x, y)))
                return QStringLiteral("(%1, %2)").arg(x).arg(y);
    return {};
}

} // namespace

class TestStages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Guards against a deal page with a card missing, twice or misplaced, a
    // line in the wrong colour or place, leftovers of an earlier stage, or a
    // colour the 256-colour page cannot hold.
    void dealPages_data();
    void dealPages();
    // Guards against a thinking stage that draws something early, keeps the
    // default cursor or starts the timer slow or coarse.
    void clickEntersThinking();
    // Guards against a reveal that leaves the timer running or the busy
    // cursor on, or that lets a card of the first deal through.
    void revealStopsTheAnimation();
    // Guards against a new round that reuses the last order or other cards.
    void clickInRevealDealsAgain();
    // Guards against input that should do nothing moving the trick on.
    void ignoredInput_data();
    void ignoredInput();
    // Guards against a paint that changes what it paints.
    void paintNeverChangesState_data();
    void paintNeverChangesState();
    // Guards against a resizable window, extra title buttons or a wrong caption.
    void windowDefinition();
    // Guards against a line running past the window's right edge.
    void textsInsideWindow_data();
    void textsInsideWindow();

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
    if (reveal) {
        Click();
        Form->ShowStage(TProgramForm::Reveal);
    }
    const QImage &page = Form->Page->Image();
    const TTextLine &line1 = reveal ? Texts::Reveal1 : Texts::Ask1;
    const TTextLine &line2 = reveal ? Texts::Reveal2 : Texts::Ask2;
    const int first = reveal ? CardSet::SecondSetFirst : 0;

    QCOMPARE(Form->Stage, reveal ? TProgramForm::Reveal : TProgramForm::FirstDeal);
    TCardSlots sorted = Form->Cards;
    std::sort(sorted.begin(), sorted.end());
    TCardSlots expected{};
    std::iota(expected.begin(), expected.end(), first);
    QCOMPARE(sorted, expected);
    if (reveal)
        QCOMPARE(Form->Cards[5], quint8(CardSet::CardBack));

    for (int slot = 0; slot < CardSet::SlotCount; ++slot)
        QVERIFY2(PageCheck::PictureAt(page, Form->CardList, Form->Cards[static_cast<size_t>(slot)],
                                      CardSet::SlotPlace(slot)),
                 qPrintable(QStringLiteral("slot %1").arg(slot)));

    for (const TTextLine *line : {&line1, &line2, &Texts::Footer}) {
        const QRect box = PageCheck::Box(*line);
        QVERIFY2(PageCheck::CountColour(page, box, line->Colour) > 50, qPrintable(line->Text));
        QCOMPARE(PageCheck::OtherThan(page, box, line->Colour), 0);
    }

    std::vector<QRect> allowed = CardRects();
    allowed.push_back(PageCheck::Box(line1));
    allowed.push_back(PageCheck::Box(line2));
    allowed.push_back(PageCheck::Box(Texts::Footer));
    QCOMPARE(PageCheck::StrayPixel(page, allowed), QString());
    QCOMPARE(FirstNonPaletteColour(page), QString());

    // What the window shows is the page, pixel for pixel.
    QCOMPARE(Form->grab().toImage().convertToFormat(QImage::Format_RGB32), page);
}

void TestStages::clickEntersThinking()
{
    Click();
    QCOMPARE(Form->Stage, TProgramForm::Thinking);
    QCOMPARE(Form->FrameNo, 0);
    QCOMPARE(Form->PassNo, 0);
    QVERIFY(Form->AnimateTimer->isActive());
    QCOMPARE(Form->AnimateTimer->interval(), 1);
    QCOMPARE(Form->AnimateTimer->timerType(), Qt::PreciseTimer);
    QCOMPARE(Form->cursor().shape(), Qt::WaitCursor);

    const QImage &page = Form->Page->Image();
    QCOMPARE(PageCheck::StrayPixel(page, {PageCheck::Box(Texts::Footer)}), QString());
    QVERIFY(PageCheck::CountColour(page, PageCheck::Box(Texts::Footer), Texts::Blue) > 50);
}

void TestStages::revealStopsTheAnimation()
{
    Click();
    Form->ShowStage(TProgramForm::Reveal);
    QVERIFY(!Form->AnimateTimer->isActive());
    QCOMPARE(Form->cursor().shape(), Qt::ArrowCursor);
    for (int slot = 0; slot < 5; ++slot) {
        const int card = Form->Cards[static_cast<size_t>(slot)];
        QVERIFY(card >= CardSet::SecondSetFirst && card < CardSet::CardBack);
    }
}

void TestStages::clickInRevealDealsAgain()
{
    std::set<TCardSlots> orders{Form->Cards};
    TCardSlots previous = Form->Cards;
    for (int round = 0; round < 5; ++round) {
        Click();
        Form->ShowStage(TProgramForm::Reveal);
        Click();
        QCOMPARE(Form->Stage, TProgramForm::FirstDeal);
        QCOMPARE(Form->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!Form->AnimateTimer->isActive());
        TCardSlots sorted = Form->Cards;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, (TCardSlots{0, 1, 2, 3, 4, 5}));
        QVERIFY(PageCheck::PictureAt(Form->Page->Image(), Form->CardList, Form->Cards[0], CardSet::SlotPlace(0)));
        orders.insert(Form->Cards);
        previous = Form->Cards;
    }
    // Six deals from one seeded source: a source dealt again from the same
    // seed, or a deal that continues from the last order, would repeat.
    QVERIFY2(orders.size() >= 5, qPrintable(QString::number(orders.size())));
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
    if (stage >= 1)
        Click();
    if (stage == 2)
        Form->ShowStage(TProgramForm::Reveal);
    if (stage == 1) {
        // Part way into the animation, as a user would click.
        for (int tick = 0; tick < 3; ++tick)
            Form->AnimateTimerTimer();
    }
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
    if (stage >= 1) {
        Click();
        Form->AnimateTimerTimer();
        // Hold the animation still: only the paint may act from here on.
        Form->AnimateTimer->stop();
    }
    if (stage == 2)
        Form->ShowStage(TProgramForm::Reveal);
    const TFormState before(*Form);
    Form->repaint();
    // Covering and uncovering the window paints it again.
    Form->hide();
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    const QImage shown = Form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(TFormState(*Form) == before);
    QCOMPARE(shown, before.Page);
}

void TestStages::windowDefinition()
{
    QCOMPARE(Form->windowTitle(), QStringLiteral("Orvenna"));
    QCOMPARE(Form->size(), QSize(461, 496));
    QCOMPARE(Form->minimumSize(), QSize(461, 496));
    QCOMPARE(Form->maximumSize(), QSize(461, 496));
    QCOMPARE(Form->Page->Image().size(), QSize(461, 496));
    const Qt::WindowFlags flags = Form->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(Form->children().size() >= 1); // the timer, owned by the window
    QCOMPARE(Form->findChildren<QWidget *>().size(), 0);
}

void TestStages::textsInsideWindow_data()
{
    QTest::addColumn<TTextLine>("line");
    QTest::newRow("ask 1") << Texts::Ask1;
    QTest::newRow("ask 2") << Texts::Ask2;
    QTest::newRow("reveal 1") << Texts::Reveal1;
    QTest::newRow("reveal 2") << Texts::Reveal2;
    QTest::newRow("thinking") << Texts::Thinking;
    QTest::newRow("almost") << Texts::Almost;
    QTest::newRow("footer") << Texts::Footer;
}

void TestStages::textsInsideWindow()
{
    QFETCH(TTextLine, line);
    const QRect box = PageCheck::Box(line);
    QVERIFY2(box.right() < TProgramForm::ClientWidth, qPrintable(QString::number(box.right())));
    QVERIFY(box.bottom() < TProgramForm::ClientHeight);
    QVERIFY(box.width() > 0 && box.height() >= TPage::PixelsFromPoints(line.Points));
}

QTEST_MAIN(TestStages)
#include "tst_stages.moc"
