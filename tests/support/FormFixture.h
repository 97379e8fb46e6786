// SPDX-License-Identifier: GPL-3.0-or-later
// The real window, as the program makes it, shown on Qt's offscreen platform, with a source started
// from a fixed number so that every run deals the same cards.
#pragma once

#include "Drive.h"
#include "desktop/ProgramWindow.h"
#include "trick/ProgramUnit.h"
#include "trick/RandomSource.h"

#include <QTest>
#include <QTimer>

#include <memory>

inline std::unique_ptr<TProgramForm> ShownForm(std::unique_ptr<TRandomSource> random)
{
    auto form = MakeProgramWindow(std::move(random));
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

inline std::unique_ptr<TProgramForm> ShownForm(std::uint64_t start = 42)
{
    return ShownForm(std::make_unique<TTwisterRandom>(start));
}

// Holds the window's clock still, as a debugger would: a test that lets the
// event loop run (to show, hide or paint the window) must not have ticks
// arrive meanwhile. Found through Qt's object tree; the window itself offers
// no way to change its state from outside.
inline void HoldAnimation(TProgramForm &form)
{
    AnimateTimerOf(form)->stop();
}

// Where a user clicks: inside the window, between the rows of cards.
constexpr QPoint Inside(230, 200);

// A left click inside the window, as the user gives it.
inline void Click(TProgramForm &form, QPoint at = Inside)
{
    QTest::mouseClick(&form, Qt::LeftButton, {}, at);
}

// From the first deal: a click, then ticks of the animation, with the real
// timer held so that no other tick comes in between. The reveal comes with
// the twentieth.
inline void Play(TProgramForm &form, int ticks)
{
    Click(form);
    HoldAnimation(form);
    Ticks(form, ticks);
}

// Everything a click or a tick may change, to compare before and after.
struct TFormState
{
    TProgramForm::TStage Stage;
    TCardSlots Cards;
    qint32 FrameNo;
    qint32 PassNo;
    bool TimerActive;
    int TimerInterval;
    Qt::CursorShape Cursor;
    QImage Page;

    explicit TFormState(const TProgramForm &form)
        : Stage(form.stage())
        , Cards(form.cards())
        , FrameNo(form.frameNo())
        , PassNo(form.passNo())
        , TimerActive(form.animateTimer()->isActive())
        , TimerInterval(form.animateTimer()->interval())
        , Cursor(form.cursor().shape())
        , Page(form.page().Image().copy())
    {
    }

    bool operator==(const TFormState &) const = default;
};
