// SPDX-License-Identifier: GPL-3.0-or-later
// The trick's form: its stages, the deals, the animation's ticks and the page
// it paints from.
#include "trick/ProgramUnit.h"

#include "trick/Texts.h"

#include <exception>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

constexpr int TickInterval = 400;  // ms between animation ticks
constexpr int FirstTickDelay = 1;  // ms: the first tick comes right after the click
constexpr int FramesPerPass = 10;  // FrameNo counts the ticks of a pass up to this
// The figure's set: pictures 0-5, of which 0 is never drawn.
constexpr int FigurePictures = 6;
// Set by the build from the zooms the art is made at.
constexpr int ArtZooms[] = {ORVENNA_ZOOMS};

// What each tick of the thinking animation draws, and what follows it.
struct TTick
{
    int Picture; // of the figure's set, drawn at FigurePlace; NoPicture: none
    const TTextLine *Line; // drawn under the figure, then the page is shown; null: nothing is
    bool Reveal; // the animation ends: the reveal follows at once
};
constexpr int NoPicture = -1;

// The whole animation, two passes of ten ticks. The figure's set holds
// pictures 0-5 and picture 0 is never drawn. Ticks 6-9 of a pass draw no
// picture, so picture 5 stays, and redraw the line where it already is: the
// screen does not change. The tenth tick of a pass draws nothing at all.
constexpr TTick Course[] = {
    {1, &Texts::Thinking, false},       // tick 1, right after the click
    {2, &Texts::Thinking, false},
    {3, &Texts::Thinking, false},
    {4, &Texts::Thinking, false},
    {5, &Texts::Thinking, false},
    {NoPicture, &Texts::Thinking, false}, // ticks 6-9
    {NoPicture, &Texts::Thinking, false},
    {NoPicture, &Texts::Thinking, false},
    {NoPicture, &Texts::Thinking, false},
    {NoPicture, nullptr, false},        // tick 10 ends the first pass
    {1, &Texts::Almost, false},         // tick 11
    {2, &Texts::Almost, false},
    {3, &Texts::Almost, false},
    {4, &Texts::Almost, false},
    {5, &Texts::Almost, false},
    {NoPicture, &Texts::Almost, false},   // ticks 16-19
    {NoPicture, &Texts::Almost, false},
    {NoPicture, &Texts::Almost, false},
    {NoPicture, &Texts::Almost, false},
    {NoPicture, nullptr, true},         // tick 20 ends the second pass, and the animation
};
static_assert(std::size(Course) % FramesPerPass == 0, "the animation is made of whole passes");

} // namespace

void TProgramForm::TTimer::SetInterval(int ms)
{
    // Setting the interval it has changes nothing: the ticks keep their pace.
    if (ms == Interval)
        return;
    Interval = ms;
    if (Enabled)
        Platform.StartTimer(Interval);
}

void TProgramForm::TTimer::SetEnabled(bool on)
{
    if (on == Enabled)
        return;
    Enabled = on;
    if (on)
        Platform.StartTimer(Interval);
    else
        Platform.StopTimer();
}

TProgramForm::TProgramForm(TFormPlatform &platform, const TArt &art, int zoom, std::unique_ptr<TRandomSource> random)
    : Platform(platform)
    , Art(art)
    , CardList(TImageSet::TTransparency::Masked)
    , AnimateTimer{platform}
    , AnimateList(TImageSet::TTransparency::Opaque)
    , Random(std::move(random))
{
    LoadArt(zoom);
    FormCreate();
}

TProgramForm::~TProgramForm()
{
    FormDestroy();
}

int TProgramForm::MaxZoom()
{
    return ArtZooms[std::size(ArtZooms) - 1];
}

void TProgramForm::LoadArt(int zoom)
{
    TImageSet cards(TImageSet::TTransparency::Masked), figure(TImageSet::TTransparency::Opaque);
    cards.Load(Art.Pictures("cards", zoom));
    if (cards.Count() != CardSet::PictureCount)
        throw std::runtime_error("the card pictures do not match the card sets");
    figure.Load(Art.Pictures("figure", zoom));
    if (figure.Count() != FigurePictures)
        throw std::runtime_error("the figure's pictures are not the six the animation draws from");
    CardList = std::move(cards);
    AnimateList = std::move(figure);
    ArtZoom = zoom;
}

std::unique_ptr<TPage> TProgramForm::MakePage() const
{
    return std::make_unique<TPage>(DefinedSize, ArtZoom, [&art = Art](std::string_view text, int pixelSize) {
        return art.Ink(text, pixelSize);
    });
}

void TProgramForm::FormCreate()
{
    if (!Random)
        Random = std::make_unique<TTwisterRandom>(TTwisterRandom::ClockStart());
    Page = MakePage();
    ShowStage(TStage::FirstDeal);
}

void TProgramForm::FormDestroy()
{
    AnimateTimer.SetEnabled(false);
    Page.reset();
}

void TProgramForm::ShowStage(TStage S)
{
    Stage = S;
    Page->FillWhite();
    switch (S) {
    case TStage::FirstDeal:
        DrawLine(Texts::Ask1);
        DrawLine(Texts::Ask2);
        for (int i = 0; i < CardSet::SlotCount; ++i)
            Cards[size_t(i)] = static_cast<std::uint8_t>(i);
        ShuffleCards(Cards, TDeal::First, *Random);
        DrawCards();
        break;
    case TStage::Thinking:
        FrameNo = 0;
        PassNo = 0;
        AnimateTimer.SetInterval(FirstTickDelay);
        AnimateTimer.SetEnabled(true);
        Platform.SetCursor(TFormPlatform::TCursor::HourGlass);
        break;
    case TStage::Reveal:
        AnimateTimer.SetEnabled(false);
        Platform.SetCursor(TFormPlatform::TCursor::Default);
        DrawLine(Texts::Reveal1);
        DrawLine(Texts::Reveal2);
        for (int i = 0; i < CardSet::SlotCount; ++i)
            Cards[size_t(i)] = static_cast<std::uint8_t>(CardSet::SecondSetFirst + i);
        ShuffleCards(Cards, TDeal::Second, *Random);
        DrawCards();
        break;
    }
    DrawLine(Texts::Footer);
    ShowPage();
}

void TProgramForm::ShowPage()
{
    // What changed is painted at once; the rest of the window shows the
    // page already.
    const TRect changed = Page->TakeChanged();
    if (!changed.Empty())
        Platform.Repaint(changed);
}

void TProgramForm::DrawLine(const TTextLine &line)
{
    Page->SetFont(line.Points, line.Colour);
    Page->TextOut(line.PlaceOn(Page->DesignSize()), line.Text);
}

void TProgramForm::DrawCards()
{
    for (int i = 0; i < CardSet::SlotCount; ++i)
        Page->Draw(CardList, Cards[size_t(i)], CardSet::SlotPlace(i));
}

bool TProgramForm::DrawTick(int tick)
{
    const TTick &step = Course[size_t(tick - 1)];
    if (step.Picture != NoPicture)
        Page->Draw(AnimateList, step.Picture, FigurePlace);
    if (step.Line)
        DrawLine(*step.Line);
    return step.Line != nullptr;
}

void TProgramForm::FormPaint(const TRect &area, const TPixelTarget &target) const
{
    // The page goes with the window: a paint on the way out has nothing to show.
    if (Page)
        Page->CopyTo(area, target);
}

void TProgramForm::FormClick()
{
    if (!Page)
        return;
    Guarded([this] {
        switch (Stage) {
        case TStage::FirstDeal:
            ShowStage(TStage::Thinking);
            break;
        case TStage::Reveal:
            ShowStage(TStage::FirstDeal);
            break;
        case TStage::Thinking:
            // The animation runs to its end whatever the user does.
            break;
        }
    });
}

void TProgramForm::AnimateTimerTimer()
{
    if (Stage != TStage::Thinking || !Page || !AnimateTimer.Enabled)
        return;
    Guarded([this] {
        AnimateTimer.SetInterval(TickInterval);
        ++FrameNo;
        const int tick = PassNo * FramesPerPass + FrameNo;
        if (FrameNo == FramesPerPass) {
            FrameNo = 0;
            ++PassNo;
        }
        if (DrawTick(tick))
            ShowPage();
        if (Course[size_t(tick - 1)].Reveal)
            ShowStage(TStage::Reveal);
    });
}

template <typename TStep>
void TProgramForm::Guarded(TStep step)
{
    // A picture is decoded when it is first drawn; one that cannot be is a
    // broken build, and the program ends with a word why. Nothing is thrown
    // into the front end's event handling.
    try {
        step();
    } catch (const std::bad_alloc &) {
        AnimateTimer.SetEnabled(false);
        Platform.Failed("out of memory");
    } catch (const std::exception &failure) {
        AnimateTimer.SetEnabled(false);
        Platform.Failed(failure.what());
    }
}

int TProgramForm::figureShown() const
{
    if (Stage != TStage::Thinking)
        return -1;
    int shown = -1;
    for (int tick = 1; tick <= PassNo * FramesPerPass + FrameNo; ++tick)
        if (Course[size_t(tick - 1)].Picture != NoPicture)
            shown = Course[size_t(tick - 1)].Picture;
    return shown;
}

const TTextLine *TProgramForm::animationLineShown() const
{
    if (Stage != TStage::Thinking)
        return nullptr;
    const TTextLine *shown = nullptr;
    for (int tick = 1; tick <= PassNo * FramesPerPass + FrameNo; ++tick)
        if (Course[size_t(tick - 1)].Line)
            shown = Course[size_t(tick - 1)].Line;
    return shown;
}

void TProgramForm::SetZoom(int zoom)
{
    if (zoom == ArtZoom || !Page)
        return;
    LoadArt(zoom);
    // Everything the page shows is drawn again from the trick's state, in
    // the order it was first drawn.
    Page = MakePage();
    switch (Stage) {
    case TStage::FirstDeal:
        DrawLine(Texts::Ask1);
        DrawLine(Texts::Ask2);
        DrawCards();
        break;
    case TStage::Thinking:
        for (int tick = 1; tick <= PassNo * FramesPerPass + FrameNo; ++tick)
            DrawTick(tick);
        break;
    case TStage::Reveal:
        DrawLine(Texts::Reveal1);
        DrawLine(Texts::Reveal2);
        DrawCards();
        break;
    }
    DrawLine(Texts::Footer);
    ShowPage();
}
