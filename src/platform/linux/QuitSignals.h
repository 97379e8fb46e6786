// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop session ends its programs with SIGTERM (or SIGHUP, or Ctrl+C in a
// terminal): treat those as a close of the window, so the program ends
// cleanly with status 0 instead of being cut off by the signal.
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

class TQuitSignals : public QObject
{
    Q_OBJECT

public:
    // Closes window when SIGTERM, SIGINT or SIGHUP arrives. One at a time;
    // once it is gone, the three signals are ignored: the program is ending.
    // Throws std::runtime_error when the pipe the signals come through cannot
    // be made.
    explicit TQuitSignals(QWidget *window);
    ~TQuitSignals() override;

private:
    QWidget *Window;
    QSocketNotifier *Notifier;
};
