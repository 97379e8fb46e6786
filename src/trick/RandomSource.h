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

// The program's own source: a Mersenne Twister, started once from a number.
class TTwisterRandom final : public TRandomSource
{
public:
    explicit TTwisterRandom(std::uint64_t start);
    // A number read off the steady clock: where the program's source starts.
    static std::uint64_t ClockStart();
    int Next(int n) override;

private:
    std::mt19937_64 Engine;
};
