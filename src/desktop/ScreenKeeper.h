// SPDX-License-Identifier: GPL-3.0-or-later
// The window whole on its screen: drawn at the zoom the screen allows, sized
// to hold the page one page pixel to a device pixel, centred on the
// screen's available area (the screen without its panels) when it is first
// shown (where the desktop places windows itself, it centres them), and all
// of that again whenever the screen, its density or its area changes.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>

class QScreen;
class TFormWindow;

// The zoom to draw the program's page at on screen (the primary one where
// null): the ratio a window is drawn at there (Platform::WindowRatioOn)
// rounded to a whole zoom, lowered while the window at that zoom and room
// for a frame would not fit its available area (where the desktop places
// and scales windows itself: its screen, with room for a panel too).
int ZoomOn(const QScreen *screen);

// Watches the window's screen, and the window moving to another screen or
// to another device pixel ratio. On every change it draws the page at the
// zoom the screen allows and sizes the window to it, then centres the frame
// again where the size changed or where the frame may no longer stay where
// it is (see ScreenFit::MayStay): a window the user moved stays where it is
// while it lies whole on the screen. Fits the window at once when made.
// Owned by the window.
//
// A window the compositor or window manager leaves at another size than the
// fixed one it asked for (a Wayland compositor's configure of an older size,
// arriving after a new scale; a frame Qt draws that the compositor took out
// of the window) asks for its size again, a few times in a row at most
// (ScreenFit::AskAgain). Where Qt draws the frame itself, the window fits
// itself again once the frame is there: its size depends on it.
class TScreenKeeper : public QObject
{
    Q_OBJECT

public:
    explicit TScreenKeeper(TFormWindow &form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One handler an event of the window (Shown, Resized, Moved) and of its
    // platform window (Exposed).
    void Shown();
    void Resized();
    void Moved();
    void Exposed();
    // The ratio the window is drawn at: its own once Qt has told it one,
    // else the one asked before it showed.
    qreal Ratio() const;
    // Returns whether the window's size changed.
    bool Fit();
    // The logical size that shows device pixels at ratio one to one here.
    QSize LogicalSize(QSize device, qreal ratio) const;
    void Centre();
    void Watch(QScreen *screen);
    void Keep();
    // Keep(), a moment after the event that asks for it, once for a burst of
    // them: a size set from inside Qt's own handling of a configure would be
    // undone by what Qt does after it, and one set before Qt has passed on a
    // new scale that its Wayland plugin already took in makes Qt paint at
    // the old one (and warn that its cached ratio was stale).
    void KeepSoon();

    TFormWindow &Form;
    // Whether the program places its window (X11), or the desktop
    // places it and scales its surface (Wayland).
    const bool PlacesItself;
    // The ratio the window will be drawn at on its screen, asked of the
    // platform before the window shows (Platform::WindowRatioOn).
    const qreal RatioBeforeShow;
    bool HeardRatio = false; // Qt told the window a ratio change of its own
    QPointer<QScreen> Watched;
    bool Placed = false;
    bool FrameCentred = false;
    bool KeepDue = false;
    QMargins FrameSeen; // the frame Qt draws itself, as last seen
    QSize Wanted; // the fixed size last asked for
    int Asked = 0; // times in a row the window asked for Wanted again
};
