// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says when it cannot start or go on: one line on standard
// error, where there is one, and the same words in a message box, since a
// program started from the Start menu has no console.
#pragma once

#include <windows.h>

#include <string_view>

// what names what failed (a picture, memory); owner is the window the box
// belongs to, or none.
void ShowFailure(std::string_view what, HWND owner = nullptr);
