// SPDX-License-Identifier: GPL-3.0-or-later
// What the first deal does not need, made ready once it is on the screen.
#pragma once

class TFormWindow;

// Once window has painted its first deal, the window's icon: decoding it
// and handing it to the window system (on X11 a property of the window's
// every pixel) came before the first paint, for a picture the user looks at
// after the cards. The window system shows it a moment later.
//
// A moment after window is first shown, while the user reads the first
// deal, the busy cursor. The platform makes a cursor the first time a window
// shows it, which took milliseconds on X11 (theme files, server round trips)
// and made the first tick of the animation late; a never shown window asks
// for it, and the platform keeps it for when the click comes.
void WarmUp(TFormWindow &window);
