// SPDX-License-Identifier: GPL-3.0-or-later
// What the trick's form asks of the platform it runs on: one small interface
// that each front end implements over its own window, cursor and timer.
#pragma once

#include "page/Geometry.h"

#include <string_view>

class TFormPlatform
{
public:
    enum class TCursor { Default, HourGlass };

    virtual ~TFormPlatform() = default;

    // Puts area (page pixels) of the page on the screen now: while the
    // window is shown, the front end has the form paint it
    // (TProgramForm::FormPaint) before this returns. Before the window is
    // shown, the page is painted when it shows.
    virtual void Repaint(const TRect &area) = 0;

    // The cursor shown while the pointer is over the window's client area.
    virtual void SetCursor(TCursor cursor) = 0;

    // The animation timer: from now on a tick (TProgramForm::AnimateTimerTimer)
    // every interval milliseconds, the first interval after this call; when
    // called from within a tick, counted from the time that tick was due, so
    // that the ticks keep their pace whatever a tick's own handling costs.
    virtual void StartTimer(int interval) = 0;
    // No more ticks until the timer is started again.
    virtual void StopTimer() = 0;

    // The form cannot go on (a picture it came to cannot be decoded): the
    // front end tells the user in words and ends the program with status 1.
    virtual void Failed(std::string_view what) = 0;
};
