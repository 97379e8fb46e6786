// SPDX-License-Identifier: GPL-3.0-or-later
#include "trick/RandomSource.h"

#include <chrono>

TTwisterRandom::TTwisterRandom(std::uint64_t start)
    : Engine(start)
{
}

std::uint64_t TTwisterRandom::ClockStart()
{
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int TTwisterRandom::Next(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(Engine);
}
