// SPDX-License-Identifier: GPL-3.0-or-later
// Moves the real window's animation on from a test or a benchmark, where
// waiting 400 ms for each tick would only slow them down. The window itself
// offers no such thing: only its timer drives the animation.
#pragma once

#include "ProgramUnit.h"

#include <QMetaObject>
#include <QTimer>

// One tick now, as if the window's animation timer had just fired: through
// the window's own connection to it, so the tick is handled as a real one is.
inline void Tick(TProgramForm &form)
{
    QMetaObject::invokeMethod(form.findChild<QTimer *>(), "timeout", Qt::DirectConnection);
}

inline void Ticks(TProgramForm &form, int count)
{
    for (int i = 0; i < count; ++i)
        Tick(form);
}
