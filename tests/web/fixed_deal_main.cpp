// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's program with its random source started from the number the
// README's screenshots are dealt from, so that it deals the same cards every
// time: the pixel tests hold its pages equal to the Linux program's.
#include "trick/RandomSource.h"
#include "web/WebFront.h"

#include <memory>

#ifndef ORVENNA_FIXED_DEAL
#error "ORVENNA_FIXED_DEAL: the number the deal starts from"
#endif

int main()
{
    RunWebProgram(std::make_unique<TTwisterRandom>(ORVENNA_FIXED_DEAL));
    return 0;
}
