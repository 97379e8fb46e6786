// SPDX-License-Identifier: GPL-3.0-or-later
// The trick's window made ready for the desktop it shows on.
#pragma once

#include "window/FormWindow.h"
#include "trick/RandomSource.h"

#include <memory>

// The program's one window: drawn at the zoom of its screen, sized to its
// page and kept whole and centred on the screen as it changes, a frame with
// a title and a close button only, a held key counted once, the busy cursor
// and the pictures made ready while the user reads the first deal. Without
// a random source the window starts its own from the clock; without art, the
// pictures compiled into the program. Throws where its pictures cannot be
// read.
std::unique_ptr<TFormWindow> MakeProgramWindow(std::unique_ptr<TRandomSource> random = nullptr,
                                               const TArt *art = nullptr);
