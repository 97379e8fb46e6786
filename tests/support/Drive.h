// SPDX-License-Identifier: GPL-3.0-or-later
// Moves the real window's animation on from a test or a benchmark, where
// waiting 400 ms for each tick would only slow them down. The window itself
// offers no such thing: only its timer drives the animation.
#pragma once

#include "trick/ProgramUnit.h"

#include <QMetaObject>
#include <QTimer>

// The window's animation timer, by its name among the window's own
// children: other parts of the program own timers of their own.
inline QTimer *AnimateTimerOf(const TProgramForm &form)
{
    return form.findChild<QTimer *>(QStringLiteral("AnimateTimer"), Qt::FindDirectChildrenOnly);
}

// One tick now, as if the window's animation timer had just fired: through
// the window's own connection to it, so the tick is handled as a real one is.
inline void Tick(TProgramForm &form)
{
    QMetaObject::invokeMethod(AnimateTimerOf(form), "timeout", Qt::DirectConnection);
}

inline void Ticks(TProgramForm &form, int count)
{
    for (int i = 0; i < count; ++i)
        Tick(form);
}
