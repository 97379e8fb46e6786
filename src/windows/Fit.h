// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window goes on a monitor, and at what zoom: numbers and
// rectangles alone, in the monitor's device pixels.
#pragma once

#include <windows.h>

namespace Fit {

// The whole zoom nearest to dpi / 96, 1.5 going up, from 1 to maxZoom,
// lowered while the page at that zoom (pageWidth x pageHeight at zoom 1)
// with frame around it does not fit the work area. Never below 1.
int Zoom(UINT dpi, int maxZoom, SIZE page, SIZE frame, const RECT &work);

// Where the frame's top-left corner goes: centred on the work area where it
// fits; where it is wider or taller, at the area's left or top edge, so that
// the title bar and its close button stay on the screen.
POINT Centred(const RECT &work, SIZE frame);

// Where a frame moved to place (a new density's rectangle) goes so that it
// lies whole on the work area: moved in as little as it takes.
POINT KeptWhole(const RECT &work, POINT place, SIZE frame);

} // namespace Fit
