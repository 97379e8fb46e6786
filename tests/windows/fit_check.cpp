// SPDX-License-Identifier: GPL-3.0-or-later
// The window's zoom rule, asked of the program's own code under Wine for a
// screen that need not exist: a monitor of DPI whose work area is WIDTH x
// HEIGHT below a panel of TOP pixels, framed as Windows frames the window
// at that density. Prints "zoom N". A console program.
//
//   orvenna_fit_check DPI WIDTH HEIGHT TOP
#include "trick/ProgramUnit.h"
#include "windows/Fit.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fputs("usage: orvenna_fit_check DPI WIDTH HEIGHT TOP\n", stderr);
        return 2;
    }
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const UINT dpi = UINT(std::atoi(argv[1]));
    const RECT work{0, std::atoi(argv[4]), std::atoi(argv[2]), std::atoi(argv[3])};
    const SIZE page{TProgramForm::DefinedSize.Width, TProgramForm::DefinedSize.Height};
    std::printf("zoom %d\n", Fit::WindowZoom(dpi, TProgramForm::MaxZoom(), page, work));
    const SIZE frame = Fit::Frame({0, 0}, dpi);
    std::printf("frame %ld %ld\n", frame.cx, frame.cy);
    return 0;
}
