// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a failure, on standard error and in a message box.
#include "windows/Failure.h"

#include "windows/Text.h"

#include <string>

void ShowFailure(std::string_view what, HWND owner)
{
    // One line, whatever the words hold.
    std::string line(what);
    for (char &c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    const std::string said = "orvenna: " + line + "\n";
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(error, said.data(), DWORD(said.size()), &written, nullptr);
    }
    const std::wstring text = Wide("Orvenna cannot go on: " + line);
    MessageBoxW(owner, text.c_str(), L"Orvenna", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
