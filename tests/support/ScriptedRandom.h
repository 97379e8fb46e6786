// SPDX-License-Identifier: GPL-3.0-or-later
// A random source that answers from a script, for tests that need to know
// every number the trick draws.
#pragma once

#include "trick/RandomSource.h"

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

class TScriptedRandom final : public TRandomSource
{
public:
    explicit TScriptedRandom(std::vector<int> script)
        : Script(std::move(script))
    {
    }

    int Next(int n) override
    {
        if (Used == Script.size())
            throw std::out_of_range("the script ran out of numbers");
        Ranges.push_back(n);
        const int value = Script[Used++];
        if (value < 0 || value >= n)
            throw std::out_of_range("scripted number outside the range asked for");
        return value;
    }

    size_t Left() const { return Script.size() - Used; }
    // The n of every call, in order.
    std::vector<int> Ranges;

private:
    std::vector<int> Script;
    size_t Used = 0;
};
