// SPDX-License-Identifier: GPL-3.0-or-later
// What differs between the desktops the program runs on, behind one small
// interface. Each platform's folder (linux/, windows/, web/) implements all of it
// in files of its own, and the build compiles one of them; shared code never
// asks which platform it is on.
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

// Whether the platform shows an icon of its own for the program: the
// program file's, in every size the desktop shows (Windows), or the page's
// favicon (the browser); elsewhere the window is given the icon of its
// resources.
bool IconInProgramFile();

// Whether there is a display to open, as far as the environment tells
// before the application object tries: where there is none, a failed start
// says so and nothing else.
bool DisplayNamed();

// Whether the window is shown in a frame of the desktop's, with a title bar
// (a desktop); where not (a page in the browser), it is made frameless and
// its fitting leaves no room for a frame.
bool WindowFramed();

// Tells the user what stopped the program: text is one or more lines, each
// ending in a newline. On standard error, and where a program started from a
// menu has nowhere to show that (Windows), in a message box too.
void ShowFailure(const QString &text);

// Whether a screen reader is taken to listen from the start, whatever Qt
// reports: in the browser the page has Qt build the window's accessible
// elements at once, and Qt for WebAssembly never reports its accessibility
// active. Elsewhere Qt tells when a reader listens (QAccessible::isActive).
bool AccessibilityAlwaysOn();

// Says words, the notice of a new page, to a screen reader where Qt's own
// notice reaches none: in the browser, Qt 6.8 builds the window's accessible
// elements in the page but drops its announcements, so the page speaks the
// words itself. Elsewhere nothing: the reader hears Qt's event.
void Announce(const QString &words);

// Whether the platform's accessibility learns of the window's children that
// come and go from show and hide events as well: Qt for WebAssembly builds
// its elements once, when the page asks, and then follows only those.
// Elsewhere the bridges follow created and destroyed objects, and a reader
// would take a show for a notice to read.
bool AccessibleChildrenShowAndHide();

// Closes window, as its close button would, when the desktop session ends
// the program, so that it ends cleanly with status 0. What it makes, window
// owns. Throws std::runtime_error where that cannot be arranged.
void CloseWithSession(QWidget &window);

// Whether the desktop places every window itself and scales each window's
// surface (a Wayland compositor): the program can neither place its window
// nor learn where it lies, no client hears where the panels are, and a
// window is shown one to one only where its logical size times the scale is
// a whole number of device pixels. Elsewhere (X11, Windows) the program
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
