// SPDX-License-Identifier: GPL-3.0-or-later
// The window whole on its screen: centred on the screen's available area
// (the screen without its panels) when it is first shown, and fitted and
// back on that area whenever the screen, its density or its area changes.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QScreen;
class QWidget;

// Puts window's frame where ScreenFit::FramePlace says on its screen's
// available area: centred, or with its title bar on the area. Before the
// window manager has framed the window, its client area stands in for the
// frame.
void CentreFrameOnScreen(QWidget &window);

// Watches the window's screen, and the window moving to another screen or
// to another device pixel ratio. On every change it first lets the window
// fit itself to the screen (fit returns whether the window's size changed),
// then centres the frame again where the size changed or where the frame
// may no longer stay where it is (see ScreenFit::MayStay): a window the user
// moved stays where it is while it lies whole on the screen. Owned by the
// window.
class TScreenKeeper : public QObject
{
    Q_OBJECT

public:
    TScreenKeeper(QWidget *window, std::function<bool()> fit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Watch(QScreen *screen);
    void Keep();

    QWidget *Window;
    std::function<bool()> FitWindow;
    QPointer<QScreen> Watched;
    bool Placed = false;
};
