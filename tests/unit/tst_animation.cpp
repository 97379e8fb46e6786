// SPDX-License-Identifier: GPL-3.0-or-later
// The thinking animation, ticked through the tests' own front end: twenty
// ticks, two passes of five pictures with a red line each, then the reveal
// by itself.
#include "PageCheck.h"
#include "PageImage.h"
#include "Requirements.h"
#include "TestPlatform.h"
#include "trick/Texts.h"

#include <QTest>

namespace {

using TStage = TProgramForm::TStage;
using TCursor = TFormPlatform::TCursor;

QImage PageOf(const TTestForm &form)
{
    return PageImage(*form->page());
}

// Whether the figure's place on page shows picture of the form's figure set.
bool FigureIs(const TTestForm &form, const QImage &page, int picture)
{
    const QImage shown = page.copy(QRect(Req::FigurePlace(), Req::FigureSize()));
    return shown.convertToFormat(QImage::Format_RGB32)
        == PictureImage(form->animateList(), picture).convertToFormat(QImage::Format_RGB32);
}

// The program's art with one figure picture cut short in its pixels, its
// header and palette whole: the set takes it, and it fails only when it is
// first decoded.
class TArtWithBrokenFigure final : public TArt
{
public:
    explicit TArtWithBrokenFigure(int broken) : Broken(broken) {}

    std::vector<TEncodedPicture> Pictures(std::string_view set, int zoom) const override
    {
        std::vector<TEncodedPicture> pictures = EmbeddedArt().Pictures(set, zoom);
        if (set == "figure" && size_t(Broken) < pictures.size()) {
            TEncodedPicture &picture = pictures[size_t(Broken)];
            picture.Bytes = picture.Bytes.first(picture.Bytes.size() / 2);
        }
        return pictures;
    }
    const TTextInk *Ink(std::string_view text, int pixelSize) const override
    {
        return EmbeddedArt().Ink(text, pixelSize);
    }

private:
    int Broken;
};

QString TextOf(const TTextLine *line)
{
    return line ? QString::fromUtf8(line->Text.data(), qsizetype(line->Text.size())) : QString();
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
    // Guards against a tick that changes the page and leaves part of the
    // change off the screen, or repaints a part outside the page.
    void everyChangeReachesTheScreen();
    // Guards against "Почти придумал ..." drawn without covering every pixel
    // of "Думаю ..." beneath it.
    void secondLineCoversTheFirst();
    // Guards against the first tick coming late, the ticks coming at another
    // pace, or the reveal at another time than 7.6 s after the first tick.
    void timerCourse();
    // Guards against picture 0 of the figure's set ever being shown.
    void pictureZeroNeverShown();
    // Guards against a tick arriving after the window has gone, or the page
    // outliving it.
    void destroyStopsTheAnimation();
    // Guards against a picture that cannot be decoded when its tick comes
    // throwing into the front end, or leaving the timer running: the form
    // tells its platform why, once, and stops.
    void brokenPictureFailsItsTick();
    // Guards against a second round that starts its animation where the
    // first left its counters, or with the timer at its later pace.
    void everyRoundStartsAfresh();
};

void TestAnimation::ticks_data()
{
    QTest::addColumn<int>("tick");
    QTest::addColumn<int>("frameNo");
    QTest::addColumn<int>("passNo");
    QTest::addColumn<int>("picture"); // on the page after the tick
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("repainted");
    QTest::addColumn<bool>("changed"); // the page's pixels differ from before the tick

    for (int tick = 1; tick <= 19; ++tick) {
        const int pass = tick <= 10 ? 0 : 1;
        const int frame = tick % 10;
        const int picture = frame == 0 ? 5 : std::min(frame, 5);
        QTest::addRow("tick %d", tick) << tick << frame << (tick == 10 ? 1 : pass) << picture
                                       << (pass == 0 ? QStringLiteral("thinking") : QStringLiteral("almost"))
                                       << (frame != 0) << (frame >= 1 && frame <= 5);
    }
    QTest::addRow("tick 20") << 20 << 0 << 2 << -1 << QString() << true << true;
}

void TestAnimation::ticks()
{
    QFETCH(int, tick);
    QFETCH(int, frameNo);
    QFETCH(int, passNo);
    QFETCH(int, picture);
    QFETCH(QString, line);
    QFETCH(bool, repainted);
    QFETCH(bool, changed);

    TTestForm form;
    form.Click();
    QCOMPARE(form->stage(), TStage::Thinking);
    QCOMPARE(form.Ticks(tick - 1), tick - 1);
    const QImage before = PageOf(form);
    const size_t repaintsBefore = form.Platform.Repaints.size();
    QVERIFY(form.Tick());

    const QImage page = PageOf(form);
    QCOMPARE(form->frameNo(), frameNo);
    QCOMPARE(form->passNo(), passNo);
    QCOMPARE(form.Platform.Repaints.size() - repaintsBefore, size_t(repainted ? 1 : 0));
    QCOMPARE(page != before, changed);
    QCOMPARE(form.Platform.Screen, page);
    if (tick == 20) {
        QCOMPARE(form->stage(), TStage::Reveal);
        QVERIFY(!form.Platform.TimerRunning);
        QCOMPARE(form.Platform.Cursor, TCursor::Default);
        QCOMPARE(int(form->cards()[5]), Req::At(QStringLiteral("cards.back")).toInt());
        QCOMPARE(PageCheck::LineShown(page, Req::Line(QStringLiteral("reveal1"))), QString());
        return;
    }
    QCOMPARE(form->stage(), TStage::Thinking);
    QVERIFY(form.Platform.TimerRunning);
    QCOMPARE(form.Platform.TimerInterval, Req::Timing("tick_ms"));
    QCOMPARE(form->timerInterval(), Req::Timing("tick_ms"));
    QCOMPARE(form.Platform.Cursor, TCursor::HourGlass);
    QVERIFY2(FigureIs(form, page, picture), qPrintable(QStringLiteral("picture %1 expected").arg(picture)));
    QCOMPARE(PageCheck::LineShown(page, Req::Line(line)), QString());
    QCOMPARE(PageCheck::LineShown(page, Req::Line(QStringLiteral("footer"))), QString());
    // Nothing but the figure, its line and the footer is ever on the page.
    const std::vector<QRect> allowed{QRect(Req::FigurePlace(), Req::FigureSize()),
                                     PageCheck::InkArea(page.size(), Req::Line(line)),
                                     PageCheck::InkArea(page.size(), Req::Line(QStringLiteral("footer")))};
    QCOMPARE(PageCheck::StrayPixel(page, allowed), QString());
    // The form says the same: that picture and that line.
    QCOMPARE(form->figureShown(), picture);
    QCOMPARE(TextOf(form->animationLineShown()), Req::Line(line).Text);
}

void TestAnimation::everyChangeReachesTheScreen()
{
    TTestForm form;
    form.Click();
    for (int tick = 1; tick <= Req::Timing("ticks"); ++tick) {
        QVERIFY(form.Tick());
        QVERIFY2(form.Platform.Screen == PageOf(form), qPrintable(QStringLiteral("after tick %1").arg(tick)));
    }
    QVERIFY(!form.Platform.OutsideScreen);
    for (const TRect &area : form.Platform.Repaints)
        QVERIFY(!area.Empty());
}

void TestAnimation::secondLineCoversTheFirst()
{
    TTestForm form;
    form.Play(11);
    // Where either line has ink, the page shows the second line alone.
    const QImage page = PageOf(form);
    const Req::TLine almost = Req::Line(QStringLiteral("almost"));
    const QRect both = PageCheck::InkArea(page.size(), Req::Line(QStringLiteral("thinking")))
                       | PageCheck::InkArea(page.size(), almost);
    const QImage alone = PageCheck::LoneLine(page.size(), almost).Page;
    QCOMPARE(page.copy(both).convertToFormat(QImage::Format_RGB32), alone.copy(both));
}

void TestAnimation::timerCourse()
{
    TTestForm form;
    form.Click();
    QCOMPARE(form.Platform.TimerStarts, std::vector<int>{Req::Timing("first_tick_ms")});
    const long long clicked = form.Platform.Now;
    QVERIFY(form.Tick());
    QCOMPARE(form.Platform.Now - clicked, (long long)Req::Timing("first_tick_ms"));
    const long long first = form.Platform.Now;
    // The first tick sets the pace once; the later ones keep it.
    QCOMPARE(form.Platform.TimerStarts,
             (std::vector<int>{Req::Timing("first_tick_ms"), Req::Timing("tick_ms")}));
    QCOMPARE(form.Ticks(100), Req::Timing("ticks") - 1);
    QCOMPARE(form->stage(), TStage::Reveal);
    QCOMPARE(form.Platform.Now - first, (long long)Req::Timing("reveal_after_first_tick_ms"));
    QCOMPARE(form.Platform.TimerStarts.size(), size_t(2));
    QCOMPARE(form.Platform.TimerStops, 1);
    QVERIFY(!form.Platform.TimerRunning);
    QCOMPARE(form.Platform.CursorsSet, (std::vector<TCursor>{TCursor::HourGlass, TCursor::Default}));
}

void TestAnimation::pictureZeroNeverShown()
{
    TTestForm form;
    form.Click();
    const QImage zero = PictureImage(form->animateList(), 0).convertToFormat(QImage::Format_RGB32);
    for (int tick = 1; tick < Req::Timing("ticks"); ++tick) {
        QVERIFY(form.Tick());
        QVERIFY(form->figureShown() != 0);
        const QImage shown =
            PageOf(form).copy(QRect(Req::FigurePlace(), Req::FigureSize())).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(shown != zero, qPrintable(QStringLiteral("tick %1").arg(tick)));
    }
}

void TestAnimation::destroyStopsTheAnimation()
{
    TTestForm form;
    form.Play(3);
    QVERIFY(form.Platform.TimerRunning);
    form->FormDestroy();
    QVERIFY(!form.Platform.TimerRunning);
    QVERIFY(!form->timerEnabled());
    QVERIFY(!form->page());
    const size_t repaints = form.Platform.Repaints.size();
    // A tick or a click the platform still delivers does nothing.
    form->AnimateTimerTimer();
    form.Click();
    QCOMPARE(form.Platform.Repaints.size(), repaints);
    QCOMPARE(form->stage(), TStage::Thinking);
    QCOMPARE(form->frameNo(), 3);
    QCOMPARE(form.Platform.Failures.size(), size_t(0));
}

void TestAnimation::brokenPictureFailsItsTick()
{
    const int broken = 3; // drawn by the third tick
    const TArtWithBrokenFigure art(broken);
    TTestPlatform platform;
    TProgramForm form(platform, art, 1, std::make_unique<TTwisterRandom>(42));
    platform.Show(form);
    form.FormClick();
    for (int tick = 1; tick < broken; ++tick) {
        QVERIFY(platform.Tick(form));
        QCOMPARE(platform.Failures.size(), size_t(0));
    }
    QVERIFY(platform.Tick(form));
    QCOMPARE(platform.Failures.size(), size_t(1));
    QVERIFY2(QString::fromStdString(platform.Failures.front()).contains(QStringLiteral("figure")),
             platform.Failures.front().c_str());
    QVERIFY(!platform.TimerRunning);
    QVERIFY(!form.timerEnabled());
    QVERIFY(!platform.Tick(form));
    QCOMPARE(platform.Failures.size(), size_t(1));
}

void TestAnimation::everyRoundStartsAfresh()
{
    TTestForm form;
    form.Play(Req::Timing("ticks"));
    form.Click(); // the reveal: a new deal
    const size_t starts = form.Platform.TimerStarts.size();
    form.Click();
    QCOMPARE(form->stage(), TStage::Thinking);
    QCOMPARE(form->frameNo(), 0);
    QCOMPARE(form->passNo(), 0);
    QCOMPARE(form.Platform.TimerStarts.size(), starts + 1);
    QCOMPARE(form.Platform.TimerInterval, Req::Timing("first_tick_ms"));
    QCOMPARE(form.Platform.Cursor, TCursor::HourGlass);
    QCOMPARE(form.Ticks(100), Req::Timing("ticks"));
    QCOMPARE(form->stage(), TStage::Reveal);
}

QTEST_MAIN(TestAnimation)
#include "tst_animation.moc"
