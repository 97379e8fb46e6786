// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of orvenna.exe: it takes no command line.
#include "windows/Program.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return RunProgram();
}
