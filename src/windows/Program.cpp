// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows program's start, loop and end.
#include "windows/Program.h"

#include "windows/Failure.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

int RunProgram(std::unique_ptr<TRandomSource> random, const TWindowOptions &options)
{
    // What fails on the way to the window (its class, its timer, a picture
    // that cannot be read) throws; it is told once the window is gone.
    std::optional<std::string> failure;
    std::unique_ptr<TFormWindow> window;
    try {
        window = std::make_unique<TFormWindow>(GetModuleHandleW(nullptr), std::move(random), options);
    } catch (const std::bad_alloc &) {
        failure = "out of memory";
    } catch (const std::exception &started) {
        failure = started.what();
    }
    if (failure) {
        window.reset();
        ShowFailure(*failure);
        return 1;
    }
    STARTUPINFOW start{};
    start.cb = sizeof start;
    GetStartupInfoW(&start);
    window->Show(start.dwFlags & STARTF_USESHOWWINDOW ? start.wShowWindow : SW_SHOWNORMAL);
    return window->Run();
}
