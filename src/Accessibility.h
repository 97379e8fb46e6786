// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in the window: the cards, lines and figure on
// the page as objects of their own, named in words, and a few spoken words
// whenever the page changes. None of it is built until assistive technology
// asks for it.
#pragma once

#include <QAccessible>

class TProgramForm;

namespace Accessibility {

// Lets Qt ask for the window's accessible objects once assistive technology
// wants them. Builds nothing itself.
void InstallFactory();

// Brings the window's accessible objects up to the page and tells assistive
// technology what is new on it: its lines, then its cards in slot order.
void FollowPage(TProgramForm &form);

// Called after every change of the page. While no assistive technology
// listens it composes nothing and costs one check.
inline void PageShown(TProgramForm &form)
{
    if (QAccessible::isActive())
        FollowPage(form);
}

} // namespace Accessibility
