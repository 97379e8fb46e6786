// SPDX-License-Identifier: GPL-3.0-or-later
// Moves the real window's animation on from a test or a benchmark, where
// waiting 400 ms for each tick would only slow them down. The window itself
// offers no such thing: only its timer drives the animation.
#pragma once

#include "window/FormWindow.h"

#include <QLatin1String>
#include <QMetaMethod>
#include <QTimer>

// The window's animation timer, by the name the window gives it
// (TFormWindow::AnimateTimerName) among its own children: other parts of
// the program own timers of their own. A window without it stops the test
// with a word why, instead of a crash on a null timer.
inline QTimer *AnimateTimerOf(const TFormWindow &window)
{
    auto *timer =
        window.findChild<QTimer *>(QLatin1String(TFormWindow::AnimateTimerName), Qt::FindDirectChildrenOnly);
    if (!timer)
        qFatal("Drive.h: the window has no timer named %s among its children", TFormWindow::AnimateTimerName);
    return timer;
}

// One tick now, as if the window's animation timer had just fired: its
// timeout sent through the window's own connection to it, so the tick is
// handled as a real one is. The signal is named by its member, which the
// compiler checks; one that cannot be sent stops the test with a word why.
inline void Tick(TFormWindow &window)
{
    static const QMetaMethod timeout = QMetaMethod::fromSignal(&QTimer::timeout);
    if (!timeout.isValid() || !timeout.invoke(AnimateTimerOf(window), Qt::DirectConnection))
        qFatal("Drive.h: the animation timer's timeout could not be sent");
}

inline void Ticks(TFormWindow &window, int count)
{
    for (int i = 0; i < count; ++i)
        Tick(window);
}
