// SPDX-License-Identifier: GPL-3.0-or-later
// orvenna.exe with its random source started from a given number instead of
// the clock, so that it deals the same cards every time, as the Linux
// screenshots were dealt; with --ticks it writes to standard error when it
// saw each click and tick, for the tests that time them.
//
//   orvenna_fixed_deal NUMBER [--ticks]
#include "trick/RandomSource.h"
#include "windows/Program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    char *end = nullptr;
    const unsigned long long start = argc > 1 ? std::strtoull(argv[1], &end, 10) : 0;
    const bool ticks = argc > 2 && std::strcmp(argv[2], "--ticks") == 0;
    if (argc < 2 || *end != '\0' || argc > 3 || (argc == 3 && !ticks)) {
        std::fputs("usage: orvenna_fixed_deal NUMBER [--ticks]\n", stderr);
        return 2;
    }
    TWindowOptions options;
    options.LogTicks = ticks;
    return RunProgram(std::make_unique<TTwisterRandom>(start), options);
}
