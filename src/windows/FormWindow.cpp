// SPDX-License-Identifier: GPL-3.0-or-later
// The trick's form in a Win32 window: the window's class and frame, its
// place and zoom on its monitor, the paint, the input, the timer's ticks
// and what a screen reader is told.
#include "windows/FormWindow.h"

#include "trick/EmbeddedArt.h"
#include "windows/Accessible.h"
#include "windows/Failure.h"
#include "windows/Fit.h"
#include "windows/Text.h"

#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <utility>

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
#define EVENT_OBJECT_LIVEREGIONCHANGED 0x8019
#endif

namespace {

constexpr wchar_t ClassName[] = L"Orvenna";
// Rows of the page a band holds: small (22 kB at a zoom of 1), one blit each.
constexpr int BandRows = 16;

// What the window posts to itself, to do once the call at hand returned.
constexpr UINT PressMessage = WM_APP + 1;
constexpr UINT FailedMessage = WM_APP + 2;
constexpr UINT DpiChangeMessage = WM_APP + 3;
// While Windows runs a loop of its own (the frame dragged, the system menu
// open), a plain timer looks at the animation's timer.
constexpr UINT_PTR PollTimer = 1;

constexpr SIZE DefinedSize{TProgramForm::DefinedSize.Width, TProgramForm::DefinedSize.Height};

RECT WorkArea(HMONITOR monitor)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    return info.rcWork;
}

HICON Icon(HINSTANCE instance, int metric)
{
    const int size = GetSystemMetrics(metric);
    return static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, size, size, LR_SHARED));
}

} // namespace

TFormWindow::TFormWindow(HINSTANCE instance, std::unique_ptr<TRandomSource> random, const TWindowOptions &options)
    : Options(options)
    , Ticker(!options.PlainTimer)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // A double click's second press is not a new click: it comes as
    // WM_LBUTTONDBLCLK, which moves the trick on no further.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = Icon(instance, SM_CXICON);
    windowClass.hIconSm = Icon(instance, SM_CXSMICON);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ClassName;
    if (!RegisterClassExW(&windowClass))
        throw std::runtime_error("Windows refused the window's class");
    Class = Handles::TWindowClass(instance, ClassName);

    const std::wstring caption = Wide(TProgramForm::Caption);
    HWND window = CreateWindowExW(Fit::ExStyle, ClassName, caption.c_str(), Fit::Style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  DefinedSize.cx, DefinedSize.cy, nullptr, nullptr, instance, this);
    if (!window)
        throw std::runtime_error("Windows made no window");
    Window.reset(window);

    // The monitor Windows put the new window on, at its density.
    const UINT dpi = GetDpiForWindow(window);
    const RECT work = WorkArea(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY));
    const int zoom = Fit::WindowZoom(dpi, TProgramForm::MaxZoom(), DefinedSize, work);
    Form = std::make_unique<TProgramForm>(*this, EmbeddedArt(), zoom, std::move(random));
    LastItems = Words::OnPage(*Form);
    NoticeText = Wide(Words::Notice(LastItems));

    const SIZE frame = FrameSize(zoom, dpi);
    const POINT at = Fit::Centred(work, frame);
    SetWindowPos(window, nullptr, at.x, at.y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

TFormWindow::~TFormWindow()
{
    if (Accessible)
        Accessible->Detach();
}

SIZE TFormWindow::FrameSize(int zoom, UINT dpi) const
{
    return Fit::Frame({DefinedSize.cx * zoom, DefinedSize.cy * zoom}, dpi);
}

void TFormWindow::Show(int how)
{
    ShowWindow(Window.get(), how);
    Shown = true;
    UpdateWindow(Window.get());
    Log(Ticker.HighResolution() ? "timer-high-resolution" : "timer-plain", TTicker::NowMs());
    // The first deal is a new page too.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Window.get(), OBJID_CLIENT, TAccessible::NoticeChild);
    if (Options.DpiChange)
        PostMessageW(Window.get(), DpiChangeMessage, 0, 0);
}

int TFormWindow::Run()
{
    MSG message;
    for (;;) {
        HANDLE timer = Ticker.Handle();
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0)
            Tick();
        else if (woke == WAIT_FAILED)
            return 1;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return int(message.wParam);
            TranslateMessage(&message);
            DispatchMessageW(&message);
            // A tick that fell due goes before the rest of the queue.
            if (WaitForSingleObject(timer, 0) == WAIT_OBJECT_0)
                Tick();
        }
    }
}

std::vector<Words::TItem> TFormWindow::Items() const
{
    if (!Form || !Form->page())
        return {};
    return Words::OnPage(*Form);
}

bool TFormWindow::Thinking() const
{
    return Form && Form->stage() == TProgramForm::TStage::Thinking;
}

void TFormWindow::PressLater()
{
    PostMessageW(Window.get(), PressMessage, 0, 0);
}

void TFormWindow::Repaint(const TRect &area)
{
    // The first deal is composed before the window shows: it is painted
    // when the window shows.
    if (!Shown || !Window)
        return;
    const RECT r{area.X, area.Y, area.Right(), area.Bottom()};
    InvalidateRect(Window.get(), &r, FALSE);
    UpdateWindow(Window.get());
}

void TFormWindow::SetCursor(TCursor cursor)
{
    Hourglass = cursor == TCursor::HourGlass;
    // Shown once the event at hand is handled (ShowCursor): Wine makes the
    // hourglass's X cursor the first time it shows, in 3 ms, and the first
    // tick is due 1 ms after the click.
    CursorPending = true;
}

void TFormWindow::ShowCursor()
{
    if (!std::exchange(CursorPending, false))
        return;
    // The pointer over the client takes the new cursor now, not at its next move.
    POINT at;
    if (Window && GetCursorPos(&at) && WindowFromPoint(at) == Window.get()) {
        RECT client;
        GetClientRect(Window.get(), &client);
        ScreenToClient(Window.get(), &at);
        if (PtInRect(&client, at))
            ::SetCursor(LoadCursorW(nullptr, Hourglass ? IDC_WAIT : IDC_ARROW));
    }
}

void TFormWindow::StartTimer(int interval)
{
    Ticker.Start(interval);
}

void TFormWindow::StopTimer()
{
    Ticker.Stop();
}

void TFormWindow::Failed(std::string_view what)
{
    Ticker.Stop();
    // The first failure is the one to tell; it is told once the handler
    // that met it has returned.
    if (!Failure.empty())
        return;
    Failure = what.empty() ? std::string("an error without a description") : std::string(what);
    if (Window)
        PostMessageW(Window.get(), FailedMessage, 0, 0);
}

void TFormWindow::Log(const char *what, double ms) const
{
    if (!Options.LogTicks)
        return;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%s %.3f\n", what, ms);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, DWORD(n), &written, nullptr);
}

void TFormWindow::Click()
{
    const double at = TTicker::NowMs();
    Form->FormClick();
    Log("click", at);
    // The hourglass after the first tick, which is due at once.
    if (!Ticker.Armed())
        ShowCursor();
    Tell();
}

void TFormWindow::Tick()
{
    if (!Ticker.BeginTick())
        return;
    const double at = TTicker::NowMs();
    Form->AnimateTimerTimer();
    Ticker.EndTick();
    Log(Form->stage() == TProgramForm::TStage::Reveal ? "reveal" : "tick", at);
    ShowCursor();
    Tell();
}

void TFormWindow::Tell()
{
    std::vector<Words::TItem> now = Items();
    if (now == LastItems)
        return;
    const std::string notice = Words::Notice(Words::Came(LastItems, now));
    LastItems = std::move(now);
    HWND window = Window.get();
    // The children changed; a reader asks for them again.
    NotifyWinEvent(EVENT_OBJECT_REORDER, window, OBJID_CLIENT, CHILDID_SELF);
    if (notice.empty())
        return;
    // Heard once: the notice's new name, as a live region's change.
    NoticeText = Wide(notice);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, TAccessible::NoticeChild);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, window, OBJID_CLIENT, TAccessible::NoticeChild);
}

void TFormWindow::Paint()
{
    Handles::TPaint paint(Window.get());
    if (!Form || !Form->page())
        return;
    const RECT &r = paint.Info.rcPaint;
    const int width = r.right - r.left;
    if (width <= 0 || r.bottom <= r.top)
        return;
    if (Band.size() < size_t(width) * BandRows)
        Band.resize(size_t(width) * BandRows);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    for (int top = r.top; top < r.bottom; top += BandRows) {
        const int rows = std::min<int>(BandRows, r.bottom - top);
        Form->FormPaint(TRect(r.left, top, width, rows),
                        {reinterpret_cast<std::uint8_t *>(Band.data()), std::ptrdiff_t(width) * 4, TPixelFormat::Xrgb32});
        // Top-down rows: a negative height.
        info.bmiHeader.biHeight = -rows;
        SetDIBitsToDevice(paint.Dc, r.left, top, DWORD(width), DWORD(rows), 0, 0, 0, UINT(rows), Band.data(), &info,
                          DIB_RGB_COLORS);
    }
}

void TFormWindow::DpiChanged(UINT dpi, const RECT &suggested)
{
    const RECT work = WorkArea(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST));
    const int zoom = Fit::WindowZoom(dpi, TProgramForm::MaxZoom(), DefinedSize, work);
    const SIZE frame = FrameSize(zoom, dpi);
    const POINT at = Fit::KeptWhole(work, {suggested.left, suggested.top}, frame);
    SetWindowPos(Window.get(), nullptr, at.x, at.y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (zoom != Form->zoom())
        Form->SetZoom(zoom);
    InvalidateRect(Window.get(), nullptr, FALSE);
    Tell();
}

LRESULT CALLBACK TFormWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<TFormWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<TFormWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->Window) {
        // Before CreateWindowExW has returned: Windows' own answers.
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Nothing is thrown through Windows: what fails here is told as the
    // form's failures are.
    try {
        return self->Answer(message, wParam, lParam);
    } catch (const std::bad_alloc &) {
        self->Failed("out of memory");
    } catch (const std::exception &failure) {
        self->Failed(failure.what());
    }
    return 0;
}

LRESULT TFormWindow::Answer(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = Window.get();
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // The page covers every pixel of the client.
        return 1;
    case WM_LBUTTONDOWN:
        LeftPressed = true;
        SetCapture(window);
        return 0;
    case WM_LBUTTONUP: {
        if (!LeftPressed)
            return 0;
        LeftPressed = false;
        ReleaseCapture();
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT client;
        GetClientRect(window, &client);
        if (PtInRect(&client, at))
            Click();
        return 0;
    }
    case WM_CAPTURECHANGED:
        LeftPressed = false;
        return 0;
    case WM_KEYDOWN: {
        // Space and Enter, alone, do what a click does; a held key's
        // repeats (bit 30: it was down before) do nothing.
        const bool alone = GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0;
        if (alone && (wParam == VK_SPACE || wParam == VK_RETURN)) {
            if (!(lParam & (1 << 30)))
                Click();
            return 0;
        }
        break;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(LoadCursorW(nullptr, Hourglass ? IDC_WAIT : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_GETOBJECT:
        if (static_cast<LONG>(lParam) == OBJID_CLIENT) {
            if (!Com)
                Com = std::make_unique<Handles::TComApartment>();
            if (!Accessible)
                Accessible = Handles::TComRef<TAccessible>(new TAccessible(*this));
            return LresultFromObject(IID_IAccessible, wParam, Accessible.get());
        }
        break;
    case PressMessage:
        if (Form && Form->page())
            Click();
        return 0;
    case FailedMessage:
        ShowFailure(Failure, window);
        ExitStatus = 1;
        DestroyWindow(window);
        return 0;
    case DpiChangeMessage: {
        // What Windows sends when the monitor's density changes: the new
        // DPI and the frame scaled to it from where it is.
        const UINT from = GetDpiForWindow(window), to = Options.DpiChange;
        RECT r;
        GetWindowRect(window, &r);
        RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, int(to), int(from)),
                       r.top + MulDiv(r.bottom - r.top, int(to), int(from))};
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
        return 0;
    }
    case WM_DPICHANGED:
        DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
        SetTimer(window, PollTimer, USER_TIMER_MINIMUM, nullptr);
        break;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
        KillTimer(window, PollTimer);
        break;
    case WM_TIMER:
        if (wParam == PollTimer) {
            if (WaitForSingleObject(Ticker.Handle(), 0) == WAIT_OBJECT_0)
                Tick();
            return 0;
        }
        break;
    case WM_ENDSESSION:
        // WM_ENDSESSION with FALSE: the end was called off, and the program
        // goes on. With TRUE, Windows would end the process the moment this
        // is answered: it ends here instead, its window closed and its
        // output written, as a close ends it.
        if (wParam) {
            DestroyWindow(window);
            ExitProcess(0);
        }
        return 0;
    case WM_DESTROY:
        Ticker.Stop();
        if (Accessible)
            Accessible->Detach();
        if (Form)
            Form->FormDestroy();
        // A window that never showed goes as its start failed: the message
        // loop that would end has not begun, and a quit message left behind
        // would close the failure's box at once.
        if (Shown)
            PostQuitMessage(ExitStatus);
        return 0;
    case WM_NCDESTROY:
        // The window is gone: nothing destroys it again.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        (void)Window.release();
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
