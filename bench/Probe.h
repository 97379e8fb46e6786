// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark's programs report on standard output, one "word value"
// line each, in CLOCK_MONOTONIC nanoseconds (the harness's clock too).
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>

namespace Probe {

inline long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline void Report(const char *word, long long value)
{
    std::printf("%s %lld\n", word, value);
    std::fflush(stdout);
}

// Peak resident memory so far, in kB.
inline long long PeakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Calls done once the window's first paint has been handled and flushed: a
// zero timer posted during the paint runs only after the repaint finished.
class TFirstPaint : public QObject
{
public:
    TFirstPaint(QObject *window, std::function<void()> done)
        : QObject(window)
        , Done(std::move(done))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && Done) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, std::exchange(Done, {}));
        }
        return false;
    }

private:
    std::function<void()> Done;
};

} // namespace Probe
