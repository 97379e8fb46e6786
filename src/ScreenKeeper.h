// SPDX-License-Identifier: GPL-3.0-or-later
// The window whole on its screen: a scale at which it fits the screen's
// available area (the screen without its panels) before it is first shown,
// and back on that area when the screen shrinks under it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QScreen;
class QWidget;

// Lowers the desktop's whole scale factor for screen to the largest at which
// a window of clientSize, with room for a window manager's frame, fits the
// screen's available area. Call before the window is first shown. A scale
// the user set in Qt's environment variables is the user's, and stays.
void FitScaleToScreen(QScreen *screen, QSize clientSize);

// Puts window's frame where ScreenFit::FramePlace says on its screen's
// available area: centred, or with its title bar on the area. Before the
// window manager has framed the window, its client area stands in for the
// frame.
void CentreFrameOnScreen(QWidget &window);

// Watches the window's screen, and the window moving to another screen. When
// the screen or its available area changes and the window's frame may no
// longer stay where it is (see ScreenFit::MayStay), it is centred again. A
// window the user moved stays where it is while it lies whole on the screen.
// Owned by the window.
class TScreenKeeper : public QObject
{
    Q_OBJECT

public:
    explicit TScreenKeeper(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Watch(QScreen *screen);
    void Keep();

    QWidget *Window;
    QPointer<QScreen> Watched;
};
