// SPDX-License-Identifier: GPL-3.0-or-later
// Tells a held key's repeats from new presses.
#include "desktop/KeyRepeat.h"

#include <QKeyEvent>
#include <QWidget>

TKeyRepeatFilter::TKeyRepeatFilter(QWidget &window)
    : QObject(&window)
{
    window.installEventFilter(this);
}

bool TKeyRepeatFilter::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The repeats Qt marks, the window passes over itself.
        const bool repeat = key->key() == HeldKey
            || (key->key() == ReleasedKey && key->timestamp() != 0 && key->timestamp() == ReleasedAt);
        HeldKey = key->key();
        return repeat;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == HeldKey)
            HeldKey = 0;
        ReleasedKey = key->key();
        ReleasedAt = key->timestamp();
        return false;
    }
    case QEvent::FocusOut:
        // A key let go while another window has the keyboard sends its
        // release there: it must not count as held when it is pressed here
        // again.
        HeldKey = 0;
        return false;
    default:
        return false;
    }
}
