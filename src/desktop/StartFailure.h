// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says when it cannot start. Where Qt cannot start the
// platform it shows its window on, Qt's own account is a page on platform
// plugins that ends in an abort; the user needs to know which of two things
// went wrong: there is no display at all, or there is one and the platform
// did not start on it (a missing or misnamed plugin, a connection that
// failed), and Qt says why. Anything else that fails is said in one line.
#pragma once

#include <QString>
#include <QStringList>

namespace StartFailure {

// The lines to print, each ending in a newline, at most three. held holds
// Qt's messages from its start, oldest first; fatal is the one it gave up
// with. Without a display, one line that says so; with one, Qt's last two
// messages, which name the cause, and the platforms Qt could offer.
QString Report(bool displayNamed, const QStringList &held, const QString &fatal);

// The line to print when anything else stops the program: what names what
// failed (a picture, a pipe, memory). Line breaks in it become spaces, so
// that it stays one line, ending in a newline.
QString Failed(const QString &what);

} // namespace StartFailure
