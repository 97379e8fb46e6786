// SPDX-License-Identifier: GPL-3.0-or-later
// Where the trick's random numbers come from; tests put a scripted one in.
#pragma once

#include <cstdint>
#include <random>

class TRandomSource
{
public:
    virtual ~TRandomSource() = default;
    // A uniform integer in 0 ... n - 1, for n >= 1.
    virtual int Next(int n) = 0;
};

// The program's own source: a Mersenne Twister seeded once.
class TSeededRandom final : public TRandomSource
{
public:
    explicit TSeededRandom(std::uint64_t seed);
    // Seeded from the steady clock, the way the program starts.
    static std::uint64_t ClockSeed();
    int Next(int n) override;

private:
    std::mt19937_64 Engine;
};
