// SPDX-License-Identifier: GPL-3.0-or-later
// The real window, as the program makes it, shown on Qt's offscreen platform, with a source started
// from a fixed number so that every run deals the same cards.
#pragma once

#include "Drive.h"
#include "PageImage.h"
#include "desktop/ProgramWindow.h"
#include "trick/ProgramUnit.h"
#include "trick/RandomSource.h"
#include "window/FormWindow.h"

#include <QImage>
#include <QTest>
#include <QTimer>

#include <memory>

inline std::unique_ptr<TFormWindow> ShownForm(std::unique_ptr<TRandomSource> random)
{
    auto form = MakeProgramWindow(std::move(random));
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

inline std::unique_ptr<TFormWindow> ShownForm(std::uint64_t start = 42)
{
    return ShownForm(std::make_unique<TTwisterRandom>(start));
}

// Holds the window's clock still, as a debugger would: a test that lets the
// event loop run (to show, hide or paint the window) must not have ticks
// arrive meanwhile. Found through Qt's object tree; the window itself offers
// no way to change its state from outside.
inline void HoldAnimation(TFormWindow &form)
{
    AnimateTimerOf(form)->stop();
}

// Where a user clicks: inside the window, between the rows of cards.
constexpr QPoint Inside(230, 200);

// A left click inside the window, as the user gives it.
inline void Click(TFormWindow &form, QPoint at = Inside)
{
    QTest::mouseClick(&form, Qt::LeftButton, {}, at);
}

// From the first deal: a click, then ticks of the animation, with the real
// timer held so that no other tick comes in between. The reveal comes with
// the twentieth.
inline void Play(TFormWindow &form, int ticks)
{
    Click(form);
    HoldAnimation(form);
    Ticks(form, ticks);
}

// The page the window shows now, as a Qt image; a null image once the page
// has gone with the window.
inline QImage PageOf(const TFormWindow &form)
{
    const TPage *page = form.form().page();
    return page ? PageImage(*page) : QImage();
}

// Everything a click or a tick may change, to compare before and after: the
// trick's state, its timer as the trick set it and as Qt runs it, the
// cursor and the page's pixels.
struct TFormState
{
    TProgramForm::TStage Stage;
    TCardSlots Cards;
    qint32 FrameNo;
    qint32 PassNo;
    bool TimerEnabled;
    int TimerInterval;
    bool TimerActive;
    int QtTimerInterval;
    Qt::CursorShape Cursor;
    QImage Page;

    explicit TFormState(const TFormWindow &window)
        : Stage(window.form().stage())
        , Cards(window.form().cards())
        , FrameNo(window.form().frameNo())
        , PassNo(window.form().passNo())
        , TimerEnabled(window.form().timerEnabled())
        , TimerInterval(window.form().timerInterval())
        , TimerActive(AnimateTimerOf(window)->isActive())
        , QtTimerInterval(AnimateTimerOf(window)->interval())
        , Cursor(window.cursor().shape())
        , Page(PageOf(window))
    {
    }

    bool operator==(const TFormState &) const = default;
};
