// SPDX-License-Identifier: GPL-3.0-or-later
// orvenna.exe with its random source started from a given number instead of
// the clock, so that it deals the same cards every time, as the Linux
// screenshots were dealt; with --ticks it writes to standard error when it
// saw each click and tick, for the tests that time them, and with
// --plain-timer as well it ticks on the plain waitable timer that Windows
// before 10 1803 gives. --dpi-change DPI tells the window, once it shows,
// that its monitor went to DPI, as Windows does and Wine never does.
//
//   orvenna_fixed_deal NUMBER [--ticks [--plain-timer]]
//   orvenna_fixed_deal NUMBER --dpi-change DPI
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
    if (argc == 4 && std::strcmp(argv[2], "--dpi-change") == 0) {
        TWindowOptions options;
        options.DpiChange = UINT(std::atoi(argv[3]));
        return RunProgram(std::make_unique<TTwisterRandom>(std::strtoull(argv[1], nullptr, 10)), options);
    }
    const bool ticks = argc > 2 && std::strcmp(argv[2], "--ticks") == 0;
    const bool plain = argc > 3 && std::strcmp(argv[3], "--plain-timer") == 0;
    if (argc < 2 || *end != '\0' || argc > 4 || (argc >= 3 && !ticks) || (argc == 4 && !plain)) {
        std::fputs("usage: orvenna_fixed_deal NUMBER [--ticks [--plain-timer] | --dpi-change DPI]\n", stderr);
        return 2;
    }
    TWindowOptions options;
    options.LogTicks = ticks;
    options.PlainTimer = plain;
    return RunProgram(std::make_unique<TTwisterRandom>(start), options);
}
