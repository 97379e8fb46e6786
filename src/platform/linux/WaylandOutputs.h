// SPDX-License-Identifier: GPL-3.0-or-later
// The scale a Wayland compositor gives windows on an output, read from the
// compositor before any window is shown.
#pragma once

#include <QtGlobal>

class QScreen;

// The fractional scale the compositor draws windows at on screen, asked of
// the compositor itself: the output's mode (device pixels) over its size in
// logical pixels (Qt's screen geometry), to Wayland's 120ths. 0 where it
// cannot tell: not on Wayland, a compositor or Qt without fractional scales,
// an output not found, or a mode that disagrees with the whole scale the
// output announces. Only before a window is shown: the compositor tells a
// shown window's surface which outputs it is on by every binding the
// program holds, and Qt takes any of them for its own.
qreal WaylandFractionalScale(const QScreen &screen);
