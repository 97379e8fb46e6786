// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the application, opens the one window and runs until it is closed.
#include "desktop/Application.h"

int main(int argc, char *argv[])
{
    return RunProgram(argc, argv);
}
