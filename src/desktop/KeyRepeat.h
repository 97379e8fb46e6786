// SPDX-License-Identifier: GPL-3.0-or-later
// A held key counts once, however the desktop repeats it.
#pragma once

#include <QObject>

class QWidget;

// Keeps from the window the repeats of a held key that Qt does not mark as
// repeats (those it marks, the window passes over itself). On X11 the
// program asks for repeats as presses alone (see
// Platform::AfterApplication), so a press of a key that is still down is
// one. Where the server does not oblige, it sends a release and a press at
// one instant; keys that Qt's accessibility bridge passes on carry no time,
// though. Owned by the window.
class TKeyRepeatFilter : public QObject
{
    Q_OBJECT

public:
    explicit TKeyRepeatFilter(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The key now down, and the last key released and when: a held key's
    // repeats come while it is down, or right after a release.
    int HeldKey = 0;
    int ReleasedKey = 0;
    quint64 ReleasedAt = 0;
};
