// SPDX-License-Identifier: GPL-3.0-or-later
// What the thinking needs, made ready while the user reads the first deal.
#pragma once

class TProgramForm;

// A moment after window is first shown, while the user reads the first
// deal: first the busy cursor, then the pictures the first deal does not
// show. The platform makes a cursor the first time a window shows it, which
// took milliseconds on X11 (theme files, server round trips) and made the
// first tick of the animation late; a never shown window asks for it, and
// the platform keeps it for when the click comes. The pictures are decoded
// one an event-loop turn, so that a click never waits for more than one.
void WarmUp(TProgramForm &window);
