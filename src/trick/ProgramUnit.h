// SPDX-License-Identifier: GPL-3.0-or-later
// The trick's form: it keeps the page, runs the three stages of the trick and
// plays the thinking animation between them. It knows no toolkit: a front end
// gives it its platform (TFormPlatform) and forwards what the user and the
// platform do.
#pragma once

#include "page/Geometry.h"
#include "page/ImageSet.h"
#include "page/Page.h"
#include "trick/Art.h"
#include "trick/Cards.h"
#include "trick/FormPlatform.h"
#include "trick/RandomSource.h"

#include <cstdint>
#include <memory>
#include <string_view>

struct TTextLine;

class TProgramForm
{
public:
    // The stages of one trick, in the order they follow each other.
    enum class TStage : std::uint8_t { FirstDeal, Thinking, Reveal };

    // The window's definition: its caption and client size, the page's size
    // at a zoom of 1.
    static constexpr std::string_view Caption = "Orvenna";
    static constexpr TSize DefinedSize{461, 496};
    // The zooms the pictures and lines are made at: 1 up to this.
    static int MaxZoom();

    // Makes the form and runs FormCreate: the first deal is on the page, and
    // asked to be repainted, when this returns. The page is drawn at zoom
    // with art's pictures for it; without a random source the form starts
    // its own from the clock. Throws std::runtime_error where the art lacks
    // the pictures the trick draws from or cannot be read.
    TProgramForm(TFormPlatform &platform, const TArt &art, int zoom, std::unique_ptr<TRandomSource> random = nullptr);
    // Runs FormDestroy.
    ~TProgramForm();
    TProgramForm(const TProgramForm &) = delete;
    TProgramForm &operator=(const TProgramForm &) = delete;

    // What the front end forwards, named after the event it answers.
    // A click (a left press and its release inside the window), Space or
    // Enter once a press, or a screen reader's press action.
    void FormClick();
    // A tick of the animation timer.
    void AnimateTimerTimer();
    // Writes area (page pixels) of the page into the front end's buffer;
    // reads the form's state, never changes it.
    void FormPaint(const TRect &area, const TPixelTarget &target) const;
    // The window goes: the timer stops and the page is freed. Nothing is
    // drawn or repainted after it.
    void FormDestroy();

    // Draws the page again at another whole zoom (2 on a screen of twice the
    // density), from the trick's state: nothing is dealt anew. Throws as the
    // constructor where the art lacks that zoom.
    void SetZoom(int zoom);

    // The form's components and state, to look at; only its own handlers
    // change them.
    TStage stage() const { return Stage; }
    const TCardSlots &cards() const { return Cards; }
    std::int32_t frameNo() const { return FrameNo; }
    std::int32_t passNo() const { return PassNo; }
    const TImageSet &cardList() const { return CardList; }
    const TImageSet &animateList() const { return AnimateList; }
    // Null once the window has gone.
    const TPage *page() const { return Page.get(); }
    int zoom() const { return ArtZoom; }
    // Where the pictures and the lines' ink come from.
    const TArt &art() const { return Art; }
    // The animation timer as the form set it.
    int timerInterval() const { return AnimateTimer.Interval; }
    bool timerEnabled() const { return AnimateTimer.Enabled; }
    // The picture of AnimateList the page shows, or -1 where it shows none.
    int figureShown() const;
    // The animation's line the page shows, or null where it shows none.
    const TTextLine *animationLineShown() const;

    // Where the figure's pictures lie on the page, at the design size.
    static constexpr TPoint FigurePlace{150, 100};

private:
    // The platform's timer as the trick sees it: an interval and whether it
    // ticks. A change of either while it ticks starts it again.
    struct TTimer
    {
        TFormPlatform &Platform;
        int Interval = 1000; // the platform's default until the trick sets it
        bool Enabled = false;
        void SetInterval(int ms);
        void SetEnabled(bool on);
    };

    void FormCreate();
    // Enters stage S, recomposes the page for it and shows it at once.
    void ShowStage(TStage S);
    // Draws the six card slots onto the page, nothing else.
    void DrawCards();
    void DrawLine(const TTextLine &line);
    // Draws what tick number tick (from 1) of the animation draws; whether
    // it drew anything to show.
    bool DrawTick(int tick);
    // Puts what changed on the screen at once.
    void ShowPage();
    void LoadArt(int zoom);
    // A white page at the zoom, its lines' ink from the art.
    std::unique_ptr<TPage> MakePage() const;
    template <typename TStep>
    void Guarded(TStep step);

    TFormPlatform &Platform;
    const TArt &Art;
    TImageSet CardList;
    TTimer AnimateTimer;
    TImageSet AnimateList;
    TStage Stage = TStage::FirstDeal;
    std::unique_ptr<TPage> Page;
    std::int32_t FrameNo = 0;
    std::int32_t PassNo = 0;
    TCardSlots Cards{};

    int ArtZoom = 0;
    std::unique_ptr<TRandomSource> Random;
};
