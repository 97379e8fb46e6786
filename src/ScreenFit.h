// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window goes on a screen, and at what scale: plain decisions on
// rectangles, with nothing of a real screen or window in them. All sizes are
// in one unit, whichever the caller gives (device pixels for the scale,
// the window system's pixels for the place).
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace ScreenFit {

// The largest whole scale factor, from 1 up to desktopFactor, at which a
// client area of clientSize, scaled, and the frame around it fit in area.
// When not even 1 fits, 1: the window is never made smaller than its page.
int ScaleFactor(int desktopFactor, QSize clientSize, QMargins frame, QSize area);

// Where the frame's top-left corner goes on area: centred where the frame
// fits; where it is taller or wider than the area, at the area's top or left
// edge, so that the title bar and its close button stay on the screen.
QPoint FramePlace(const QRect &area, QSize frame);

// Whether a frame, wherever it is, may stay there on area: it lies whole on
// the area, or, in a direction where it cannot, starts at the area's edge
// as FramePlace puts it.
bool MayStay(const QRect &area, const QRect &frame);

} // namespace ScreenFit
