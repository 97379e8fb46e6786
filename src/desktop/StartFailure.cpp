// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a failed start.
#include "desktop/StartFailure.h"

namespace StartFailure {

namespace {

constexpr int CauseLines = 2;
const QString Prefix = QStringLiteral("orvenna: ");

} // namespace

QString Report(bool displayNamed, const QStringList &held, const QString &fatal)
{
    if (!displayNamed)
        return Prefix + QStringLiteral("needs a graphical display (X11 or Wayland), but none could be opened\n");

    // Qt names the cause last, just before it gives up: a plugin it could not
    // find, or a display it could not connect to and the plugin that failed.
    QStringList lines;
    for (const QString &message : held)
        lines += message.split(u'\n', Qt::SkipEmptyParts);
    lines = lines.mid(qMax(0, lines.size() - CauseLines));
    // The fatal message itself is general advice; its first line stands in
    // only where Qt said nothing before.
    const QStringList fatalLines = fatal.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty() && !fatalLines.isEmpty())
        lines += fatalLines.first();
    // Which platforms there are: what a misspelt name is to be checked against.
    for (const QString &line : fatalLines)
        if (line.startsWith(QLatin1String("Available platform plugins")))
            lines += line;

    QString report;
    for (const QString &line : lines)
        report += Prefix + line.trimmed() + u'\n';
    return report;
}

QString Failed(const QString &what)
{
    return Prefix + what.simplified() + u'\n';
}

} // namespace StartFailure
