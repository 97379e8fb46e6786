// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in the window: the cards, lines and figure on
// the page as objects of their own, named in words, and a few spoken words
// whenever the page changes. None of it is built until assistive technology
// asks for it.
#pragma once

class TFormWindow;

namespace Accessibility {

// Lets Qt ask for the window's accessible objects once assistive technology
// wants them. Builds nothing itself. The window's object follows each new
// page (TFormWindow::pageShown) and tells assistive technology what is new
// on it, in one notice: its lines, then its cards in slot order.
void InstallFactory();

// Tells the page that is showing whenever a screen reader comes to the
// window: when the window becomes the active one, and when a reader starts
// while it is (the platform's watch for a reader starts once the window's
// first paint is done). The window owns what this makes.
void TellPages(TFormWindow &form);

} // namespace Accessibility
