// SPDX-License-Identifier: GPL-3.0-or-later
// What the Qt front end asks of the system it runs on, behind one small
// interface: linux/ implements it (the one system Qt is the front end of),
// and the shared Qt code never asks which system it is on.
#pragma once

#include <QtGlobal>

class QObject;
class QScreen;
class QString;
class QWidget;
class TScreenReaderWatch;

namespace Platform {

// Before the application object exists.
void BeforeApplication();

// Once the application object stands, before the window is made.
void AfterApplication();

// Whether there is a display to open, as far as the environment tells
// before the application object tries: where there is none, a failed start
// says so and nothing else.
bool DisplayNamed();

// Tells the user what stopped the program: text is one or more lines, each
// ending in a newline, on standard error.
void ShowFailure(const QString &text);

// Closes window, as its close button would, when the desktop session ends
// the program, so that it ends cleanly with status 0. What it makes, window
// owns. Throws std::runtime_error where that cannot be arranged.
void CloseWithSession(QWidget &window);

// Whether the desktop places every window itself and scales each window's
// surface (a Wayland compositor): the program can neither place its window
// nor learn where it lies, no client hears where the panels are, and a
// window is shown one to one only where its logical size times the scale is
// a whole number of device pixels. Elsewhere (X11) the program
// places its window on the area the panels leave, and a window is its
// device size.
bool DesktopPlacesAndScalesWindows();

// The device pixel ratio a window shown on screen will be drawn at, known
// before it is shown: the screen's own, except where the desktop gives
// windows a fractional scale that Qt tells a window only once it is on the
// screen (a Wayland compositor, whose screen Qt gives the scale rounded up
// until then). There it is the output's own scale. Ask it before the
// program shows a window: on Wayland the answer is asked of the compositor
// about its outputs, and a shown window's surface would then hear of
// outputs that Qt does not know.
qreal WindowRatioOn(const QScreen &screen);

// Watches for a screen reader that starts listening to event while the
// program runs (see TScreenReaderWatch); owned by parent. Null where the
// platform's screen readers find a running program and hear its pages by
// themselves.
TScreenReaderWatch *WatchScreenReader(const QString &event, QObject *parent);

} // namespace Platform
