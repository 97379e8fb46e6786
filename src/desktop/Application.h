// SPDX-License-Identifier: GPL-3.0-or-later
// The program from start to end: the application object, the one window and
// the event loop, with a clear message where no display can be opened, the
// platform does not start on it, or anything else stops the start.
#pragma once

#include "trick/Art.h"
#include "trick/RandomSource.h"

#include <functional>
#include <memory>

class TFormWindow;

// Qt takes a scale the user set as it stands, and a factor of 0, a negative
// one or infinity makes windows of no size. Such a setting is dropped, with
// a word why; the window then takes the screen's own density. Must come
// before the application object. RunProgram does it first; public for the
// tests only (tst_hidpi).
void DropUnusableScaleSettings();

// Returns the exit status: 0 once the window is closed; 1 when the program
// cannot start or go on (no display, a picture that cannot be read, a pipe
// that cannot be made, no memory), after saying what failed: in one line, or
// where the platform did not start, in Qt's own words, up to three lines.
// The program passes none of the rest, which are for the tests, the
// screenshots and the benchmark only: a random source (the README's
// screenshots are dealt from a fixed number; without one the window starts
// its own from the clock), beforeShow, which sees the window just before it
// is first shown (the benchmark's probe hooks in there), and the art to draw
// from in place of the program's own (a test's broken pictures).
int RunProgram(int argc, char *argv[], std::unique_ptr<TRandomSource> random = nullptr,
               const std::function<void(TFormWindow &)> &beforeShow = {}, const TArt *art = nullptr);
