// SPDX-License-Identifier: GPL-3.0-or-later
// The window whole on its screen: drawn at the zoom the screen allows, sized
// to hold the page one page pixel to a device pixel, centred on the
// screen's available area (the screen without its panels) when it is first
// shown, and all of that again whenever the screen, its density or its area
// changes.
#pragma once

#include <QObject>
#include <QPointer>

class QScreen;
class TProgramForm;

// The zoom to draw the program's page at on screen (the primary one where
// null): its device pixel ratio rounded to a whole zoom, lowered while the
// page at that zoom and a window frame would not fit its available area.
int ZoomOn(const QScreen *screen);

// Watches the window's screen, and the window moving to another screen or
// to another device pixel ratio. On every change it draws the page at the
// zoom the screen allows and sizes the window to it, then centres the frame
// again where the size changed or where the frame may no longer stay where
// it is (see ScreenFit::MayStay): a window the user moved stays where it is
// while it lies whole on the screen. Fits the window at once when made.
// Owned by the window.
class TScreenKeeper : public QObject
{
    Q_OBJECT

public:
    explicit TScreenKeeper(TProgramForm &form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Returns whether the window's size changed.
    bool Fit();
    void Centre();
    void Watch(QScreen *screen);
    void Keep();

    TProgramForm &Form;
    QPointer<QScreen> Watched;
    bool Placed = false;
    bool FrameCentred = false;
};
