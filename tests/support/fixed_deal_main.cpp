// SPDX-License-Identifier: GPL-3.0-or-later
// The program with its random source started from a given number instead of the
// clock, so that it deals the same cards every time: the README's
// screenshots are taken from it.
//
//   orvenna_fixed_deal NUMBER [Qt options]
#include "desktop/Application.h"
#include "trick/RandomSource.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char *argv[])
{
    char *end = nullptr;
    const unsigned long long start = argc > 1 ? std::strtoull(argv[1], &end, 10) : 0;
    if (argc < 2 || *end != '\0') {
        std::fputs("usage: orvenna_fixed_deal NUMBER [Qt options]\n", stderr);
        return 2;
    }
    // The number is ours; Qt gets the rest.
    argv[1] = argv[0];
    return RunProgram(argc - 1, argv + 1, std::make_unique<TTwisterRandom>(start));
}
