// SPDX-License-Identifier: GPL-3.0-or-later
// The busy cursor made ready before the thinking needs it.
#pragma once

class QWidget;

// The platform makes a cursor the first time a window shows it, which took
// milliseconds on X11 (theme files, server round trips) and made the first
// tick of the animation late. A moment after window is first shown, while
// the user reads the first deal, a never shown window asks for the busy
// cursor; the platform keeps it for when the click comes.
void PrepareBusyCursor(QWidget &window);
