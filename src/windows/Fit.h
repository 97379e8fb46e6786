// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window goes on a monitor, and at what zoom: numbers and
// rectangles alone, in the monitor's device pixels.
#pragma once

#include <windows.h>

namespace Fit {

// The window's fixed dialog frame: a caption with the system menu's close
// button, no minimise or maximise, no sizing border.
inline constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
inline constexpr DWORD ExStyle = 0;

// The window's outer size for a client of client at dpi.
SIZE Frame(SIZE client, UINT dpi);

// The zoom of a window whose page is page at zoom 1, on a monitor of dpi
// whose work area is work: Zoom with this window's frame.
int WindowZoom(UINT dpi, int maxZoom, SIZE page, const RECT &work);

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
