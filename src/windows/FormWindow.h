// SPDX-License-Identifier: GPL-3.0-or-later
// The trick's form in a Win32 window: what the form asks of its platform
// (repaint, cursor, timer, failure) done with USER32 and GDI, and the
// user's clicks and keys, the ticks and the paints forwarded to it.
#pragma once

#include "trick/FormPlatform.h"
#include "trick/ProgramUnit.h"
#include "trick/RandomSource.h"
#include "trick/Words.h"
#include "windows/Handles.h"
#include "windows/Ticker.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAccessible;

struct TWindowOptions
{
    // For the tests: each forwarded click and each tick, with the time the
    // program saw it (milliseconds on the performance counter), written to
    // standard error as it comes.
    bool LogTicks = false;
    // For the tests: the plain waitable timer that older Windows falls back
    // to, even where a high-resolution one is had.
    bool PlainTimer = false;
    // For the tests: once the first deal shows, the window is told its
    // monitor went to this density (WM_DPICHANGED, with the rectangle
    // Windows would suggest), as Wine never tells it; 0 for never.
    UINT DpiChange = 0;
};

class TFormWindow final : public TFormPlatform
{
public:
    // The window made at the zoom its monitor's density gives, the first
    // deal on its page, not yet shown. Throws std::runtime_error where the
    // window, its timer or its pictures cannot be had.
    TFormWindow(HINSTANCE instance, std::unique_ptr<TRandomSource> random, const TWindowOptions &options);
    ~TFormWindow() override;
    TFormWindow(const TFormWindow &) = delete;
    TFormWindow &operator=(const TFormWindow &) = delete;

    void Show(int how);
    // The message loop, until the window goes; the program's exit status.
    int Run();

    // What the accessible object reads: the window, the page's words (none
    // once the form has gone), the notice of the last new page.
    HWND Handle() const { return Window.get(); }
    std::vector<Words::TItem> Items() const;
    const std::wstring &Notice() const { return NoticeText; }
    bool Thinking() const;
    // A screen reader's press: done as a click, once its call has returned.
    void PressLater();

protected:
    void Repaint(const TRect &area) override;
    void SetCursor(TCursor cursor) override;
    void StartTimer(int interval) override;
    void StopTimer() override;
    void Failed(std::string_view what) override;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Answer(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Click();
    void Tick();
    // Puts the cursor the form asked for on the screen.
    void ShowCursor();
    // Tells a screen reader of a new page, once.
    void Tell();
    void DpiChanged(UINT dpi, const RECT &suggested);
    SIZE FrameSize(int zoom, UINT dpi) const;
    void Log(const char *what, double ms) const;

    TWindowOptions Options;
    Handles::TWindowClass Class;
    TTicker Ticker;
    Handles::TComRef<TAccessible> Accessible;
    std::unique_ptr<TProgramForm> Form;
    // Last: destroyed first, while the form it tells of is still there.
    Handles::TWindow Window;

    bool Shown = false;
    bool Hourglass = false;
    bool CursorPending = false;
    // A click is a left press and its release inside the client.
    bool LeftPressed = false;
    int ExitStatus = 0;
    std::string Failure;
    std::vector<Words::TItem> LastItems;
    std::wstring NoticeText;
    // A band of the page in a 32-bit DIB's pixels, written by the form at
    // each paint.
    std::vector<std::uint32_t> Band;
    // COM for the accessible object, from the first time a reader asks.
    std::unique_ptr<Handles::TComApartment> Com;
};
