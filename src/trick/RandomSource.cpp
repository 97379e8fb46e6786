// SPDX-License-Identifier: GPL-3.0-or-later
// The program's random source: the Mersenne Twister and its numbers in a range.
#include "trick/RandomSource.h"

#include <chrono>

namespace {

// The 128-bit product of a and b, as its high and low 64 bits.
struct TWide
{
    std::uint64_t High;
    std::uint64_t Low;
};

TWide Multiply(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t aLow = a & 0xffffffffU, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xffffffffU, bHigh = b >> 32;
    const std::uint64_t low = aLow * bLow, cross1 = aLow * bHigh, cross2 = aHigh * bLow;
    const std::uint64_t middle = (low >> 32) + (cross1 & 0xffffffffU) + (cross2 & 0xffffffffU);
    return {aHigh * bHigh + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32), (middle << 32) | (low & 0xffffffffU)};
}

} // namespace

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
    // The engine's 64 bits scaled to 0 ... n - 1 by multiplying, drawing
    // again where the low half falls in the few values that would favour
    // some numbers (Lemire's method). Written out rather than left to
    // std::uniform_int_distribution, which each standard library maps in
    // its own way: the same start deals the same cards with every compiler,
    // in the browser too. This is the mapping libstdc++ uses, so the deals
    // the README's screenshots show stay as they were.
    const auto range = static_cast<std::uint64_t>(n);
    TWide product = Multiply(Engine(), range);
    if (product.Low < range) {
        const std::uint64_t threshold = (0 - range) % range;
        while (product.Low < threshold)
            product = Multiply(Engine(), range);
    }
    return static_cast<int>(product.High);
}
