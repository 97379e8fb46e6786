// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry on a web page: the trick's form dealt from the clock.
#include "web/WebFront.h"

int main()
{
    RunWebProgram(nullptr);
    return 0;
}
