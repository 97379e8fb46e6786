// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomSource.h"

#include <chrono>

TSeededRandom::TSeededRandom(std::uint64_t seed)
    : Engine(seed)
{
}

std::uint64_t TSeededRandom::ClockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int TSeededRandom::Next(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(Engine);
}
