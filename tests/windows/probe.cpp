// SPDX-License-Identifier: GPL-3.0-or-later
// A small Win32 program the Windows tests run under Wine beside Orvenna, to
// read what only Windows knows: a window's styles and places, the work area,
// the text of a message box, and how Wine keeps time.
//
// TITLE "dialog" stands for any dialog box, a message box among them.
//
//   orvenna_winprobe window TITLE [SECONDS]   waits for the top-level window TITLE;
//                                          prints its styles, rectangles, DPI
//                                          and the work area of its monitor
//   orvenna_winprobe texts TITLE [SECONDS]    waits for the window TITLE; prints
//                                          its own text and its children's
//   orvenna_winprobe press TITLE BUTTON       presses the button of window TITLE
//                                          whose text is BUTTON (a message box's OK)
//   orvenna_winprobe close TITLE              asks window TITLE to close (WM_CLOSE)
//   orvenna_winprobe timer MS COUNT           a repeating SetTimer of MS: prints
//                                          when each of COUNT timeouts came
//
// Every line it prints is "name value ...", numbers in decimal (styles in
// hexadecimal too). Exit status 1 when the window never showed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const char *text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    return out;
}

std::string Utf8(const std::wstring &text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring TextOf(HWND window)
{
    wchar_t buffer[1024] = {};
    GetWindowTextW(window, buffer, 1024);
    return buffer;
}

// The visible top-level window with this title, waiting up to seconds;
// "dialog" stands for any dialog box (a message box among them).
HWND Find(const std::wstring &title, double seconds)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    for (;;) {
        HWND found = title == L"dialog" ? FindWindowW(L"#32770", nullptr) : FindWindowW(nullptr, title.c_str());
        if (found && IsWindowVisible(found))
            return found;
        if (GetTickCount64() > end)
            return nullptr;
        Sleep(50);
    }
}

void PrintRect(const char *name, const RECT &r)
{
    std::printf("%s %ld %ld %ld %ld\n", name, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

int Window(HWND window)
{
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    std::printf("style %lld 0x%08llx\n", static_cast<long long>(style), static_cast<unsigned long long>(style));
    std::printf("exstyle %lld 0x%08llx\n", static_cast<long long>(exStyle), static_cast<unsigned long long>(exStyle));
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    PrintRect("frame", frame);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    PrintRect("monitor", monitor.rcMonitor);
    PrintRect("workarea", monitor.rcWork);
    std::printf("dpi %u\n", GetDpiForWindow(window));
    return 0;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM)
{
    wchar_t cls[256] = {};
    GetClassNameW(child, cls, 256);
    std::printf("child %s %s\n", Utf8(cls).c_str(), Utf8(TextOf(child)).c_str());
    return TRUE;
}

int Texts(HWND window)
{
    std::printf("title %s\n", Utf8(TextOf(window)).c_str());
    EnumChildWindows(window, PrintChild, 0);
    return 0;
}

struct TPress
{
    std::wstring Text;
    HWND Button = nullptr;
};

BOOL CALLBACK FindButton(HWND child, LPARAM data)
{
    auto *press = reinterpret_cast<TPress *>(data);
    if (TextOf(child) == press->Text) {
        press->Button = child;
        return FALSE;
    }
    return TRUE;
}

int Press(HWND window, const std::wstring &text)
{
    TPress press{text};
    EnumChildWindows(window, FindButton, reinterpret_cast<LPARAM>(&press));
    if (!press.Button) {
        std::printf("no-button\n");
        return 1;
    }
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(press.Button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(press.Button));
    std::printf("pressed\n");
    return 0;
}

int Timer(int interval, int count)
{
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    SetTimer(nullptr, 0, static_cast<UINT>(interval), nullptr);
    MSG message;
    int seen = 0;
    while (seen < count && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message != WM_TIMER)
            continue;
        QueryPerformanceCounter(&now);
        ++seen;
        std::printf("tick %d %.3f\n", seen, 1000.0 * double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Rectangles in the screen's own pixels, whatever the density.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "timer" && argc == 4)
        return Timer(std::atoi(argv[2]), std::atoi(argv[3]));
    if ((what == "window" || what == "texts" || what == "press" || what == "close") && argc >= 3) {
        const double seconds = (what == "window" || what == "texts") && argc > 3 ? std::atof(argv[3]) : 30.0;
        HWND window = Find(Wide(argv[2]), seconds);
        if (!window) {
            std::printf("no-window\n");
            return 1;
        }
        if (what == "window")
            return Window(window);
        if (what == "texts")
            return Texts(window);
        if (what == "close") {
            PostMessageW(window, WM_CLOSE, 0, 0);
            std::printf("closed\n");
            return 0;
        }
        if (argc == 4)
            return Press(window, Wide(argv[3]));
    }
    std::fputs("usage: orvenna_winprobe window|texts TITLE [SECONDS] | press TITLE BUTTON | close TITLE | timer MS COUNT\n",
               stderr);
    return 2;
}
