// SPDX-License-Identifier: GPL-3.0-or-later
// The animation timer on Windows: a one-shot waitable timer, high
// resolution where Windows has one, armed for each tick at its due time on
// the performance counter, so that ticks neither drift nor wait for the
// system's 15.6 ms clock. The message loop waits on it beside the window's
// messages (MsgWaitForMultipleObjectsEx).
#pragma once

#include "windows/Handles.h"

#include <windows.h>

#include <cstdint>

class TTicker
{
public:
    // A high-resolution timer where Windows has one and highResolution
    // allows it, else a plain one. Throws std::runtime_error where Windows
    // gives no timer at all.
    explicit TTicker(bool highResolution = true);
    ~TTicker();
    TTicker(const TTicker &) = delete;
    TTicker &operator=(const TTicker &) = delete;

    // What the message loop waits on.
    HANDLE Handle() const { return Timer.get(); }
    // Whether it is a high-resolution timer (Windows 10 1803 and later).
    bool HighResolution() const { return Precise; }

    // A tick every interval ms from now on, the first one interval from now;
    // called within a tick, from the time that tick was due.
    void Start(int interval);
    void Stop();
    bool Armed() const { return Running; }

    // The timer was signalled: whether a tick is due now. If so, the tick
    // is under way until EndTick, and the next one is armed.
    bool BeginTick();
    void EndTick() { InTick = false; }

    // The performance counter now, in milliseconds.
    static double NowMs();

private:
    void Arm(std::int64_t due);
    static std::int64_t Now();

    Handles::TKernel Timer;
    bool Precise = false;
    bool Running = false;
    bool InTick = false;
    // Where the fallback timer asked Windows for a 1 ms clock.
    bool FinePeriod = false;
    // Counter ticks a second.
    std::int64_t Frequency = 1;
    // The ticks are due at Origin + K * Interval (counter ticks).
    std::int64_t Origin = 0;
    std::int64_t Interval = 0;
    std::int64_t K = 0;
    // When the tick under way was due.
    std::int64_t Current = 0;
};
