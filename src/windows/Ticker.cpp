// SPDX-License-Identifier: GPL-3.0-or-later
// The animation timer: due times on the performance counter, a one-shot
// waitable timer armed for each.
#include "windows/Ticker.h"

#include <mmsystem.h>

#include <stdexcept>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

TTicker::TTicker(bool highResolution)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    Frequency = frequency.QuadPart;
    // Older Windows (and Wine before 9) refuse the flag: a plain timer then,
    // on a clock of 1 ms while it runs.
    if (highResolution)
        Timer.reset(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS));
    Precise = Timer != nullptr;
    if (!Timer)
        Timer.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
    if (!Timer)
        throw std::runtime_error("Windows gave no timer for the animation");
}

TTicker::~TTicker()
{
    Stop();
}

std::int64_t TTicker::Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double TTicker::NowMs()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * double(Now()) / double(frequency.QuadPart);
}

void TTicker::Start(int interval)
{
    Origin = InTick ? Current : Now();
    Interval = std::int64_t(interval) * Frequency / 1000;
    K = 1;
    if (!Precise && !FinePeriod)
        FinePeriod = timeBeginPeriod(1) == TIMERR_NOERROR;
    Running = true;
    Arm(Origin + Interval);
}

void TTicker::Stop()
{
    Running = false;
    CancelWaitableTimer(Timer.get());
    if (FinePeriod) {
        timeEndPeriod(1);
        FinePeriod = false;
    }
}

void TTicker::Arm(std::int64_t due)
{
    // A relative time in 100 ns units, negative; one already past fires at once.
    const std::int64_t ahead = (due - Now()) * 10'000'000 / Frequency;
    LARGE_INTEGER when;
    when.QuadPart = -(ahead > 0 ? ahead : 1);
    SetWaitableTimer(Timer.get(), &when, 0, nullptr, nullptr, FALSE);
}

bool TTicker::BeginTick()
{
    // A signal left over from before a Stop, or one a little before its
    // time on another clock: no tick yet.
    if (!Running)
        return false;
    const std::int64_t due = Origin + K * Interval;
    if (Now() < due) {
        Arm(due);
        return false;
    }
    Current = due;
    ++K;
    InTick = true;
    Arm(Origin + K * Interval);
    return true;
}
