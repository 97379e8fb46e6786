// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows program from start to end: the window made and shown, the
// message loop, and a failure to start told in words.
#pragma once

#include "trick/RandomSource.h"
#include "windows/FormWindow.h"

#include <memory>

// Runs the program; returns its exit status: 0 when the window was closed
// or the session ended, 1 when it could not start or go on. Without a
// random source the form starts its own from the clock.
int RunProgram(std::unique_ptr<TRandomSource> random = nullptr, const TWindowOptions &options = {});
