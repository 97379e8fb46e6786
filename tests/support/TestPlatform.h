// SPDX-License-Identifier: GPL-3.0-or-later
// A front end of the tests' own for the trick's form: no window, no display,
// no toolkit event loop. It records everything the form asks of its
// platform, keeps a screen that shows what the form painted, and moves the
// animation on only when a test says so.
#pragma once

#include "page/Geometry.h"
#include "page/Page.h"
#include "page/Palette.h"
#include "trick/EmbeddedArt.h"
#include "trick/FormPlatform.h"
#include "trick/ProgramUnit.h"
#include "trick/RandomSource.h"

#include <QImage>
#include <QList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TTestPlatform final : public TFormPlatform
{
public:
    using TCursor = TFormPlatform::TCursor;

    // --- What the form asked for, in order -------------------------------
    std::vector<TRect> Repaints;
    std::vector<TCursor> CursorsSet;
    std::vector<int> TimerStarts; // the interval of every StartTimer
    int TimerStops = 0;
    std::vector<std::string> Failures;

    // --- The platform's state as the form left it -------------------------
    TCursor Cursor = TCursor::Default;
    bool TimerRunning = false;
    int TimerInterval = 0;
    // Milliseconds on the platform's clock: a tick comes when it is due, one
    // interval after the last start or the last tick, and the clock moves
    // there. Nothing else moves it.
    long long Now = 0;

    // The screen: each repaint has the form paint the area asked for onto
    // it, once the form is shown. An area outside it is recorded, never
    // painted (OutsideScreen says so).
    QImage Screen;
    bool OutsideScreen = false;

    void Repaint(const TRect &area) override
    {
        Repaints.push_back(area);
        if (!Form)
            return; // not shown yet: Show paints it whole
        const TRect screen(0, 0, Screen.width(), Screen.height());
        if (!screen.Contains(area))
            OutsideScreen = true;
        Paint(area.Intersected(screen));
    }

    void SetCursor(TCursor cursor) override
    {
        CursorsSet.push_back(cursor);
        Cursor = cursor;
    }

    void StartTimer(int interval) override
    {
        TimerStarts.push_back(interval);
        TimerRunning = true;
        TimerInterval = interval;
    }

    void StopTimer() override
    {
        ++TimerStops;
        TimerRunning = false;
    }

    void Failed(std::string_view what) override { Failures.emplace_back(what); }

    // The form goes on the screen, as a window is shown: painted whole once,
    // then at each repaint it asks for.
    void Show(const TProgramForm &form)
    {
        Form = &form;
        const TSize size = form.page()->Size();
        Screen = QImage(size.Width, size.Height, QImage::Format_Indexed8);
        const auto &entries = Palette::Entries();
        Screen.setColorTable(QList<QRgb>(entries.begin(), entries.end()));
        Screen.fill(0); // black: a part never painted shows
        Paint(TRect(0, 0, size.Width, size.Height));
    }

    // Drops what was recorded so far, keeping the platform's state: a long
    // run would otherwise grow its own records without end.
    void Forget()
    {
        Repaints.clear();
        CursorsSet.clear();
        TimerStarts.clear();
        TimerStops = 0;
        Failures.clear();
    }

    // The form's window goes: nothing more is painted.
    void Hide() { Form = nullptr; }

    // The timer's next tick, if it runs: the clock moves to when it is due
    // and the form handles it. Whether there was one.
    bool Tick(TProgramForm &form)
    {
        if (!TimerRunning)
            return false;
        Now += TimerInterval;
        form.AnimateTimerTimer();
        return true;
    }

private:
    void Paint(const TRect &area)
    {
        if (area.Empty())
            return;
        Form->FormPaint(area, {Screen.bits() + area.Y * Screen.bytesPerLine() + area.X, Screen.bytesPerLine(),
                               TPixelFormat::Indexed8});
    }

    const TProgramForm *Form = nullptr;
};

// The trick's form on the tests' front end, shown, with the program's own
// art, at zoom, dealing from a fixed start so that every run deals the same
// cards (or from random, where given).
struct TTestForm
{
    TTestPlatform Platform;
    std::unique_ptr<TProgramForm> Form;

    explicit TTestForm(std::unique_ptr<TRandomSource> random, int zoom = 1)
        : Form(std::make_unique<TProgramForm>(Platform, EmbeddedArt(), zoom, std::move(random)))
    {
        Platform.Show(*Form);
    }
    explicit TTestForm(std::uint64_t start = 42, int zoom = 1)
        : TTestForm(std::make_unique<TTwisterRandom>(start), zoom)
    {
    }

    TProgramForm &operator*() const { return *Form; }
    TProgramForm *operator->() const { return Form.get(); }

    // A click, as the front end forwards one.
    void Click() { Form->FormClick(); }
    // The animation timer's next tick, if it runs; whether there was one.
    bool Tick() { return Platform.Tick(*Form); }
    // count ticks, or as many as come before the timer stops; how many came.
    int Ticks(int count)
    {
        int came = 0;
        while (came < count && Tick())
            ++came;
        return came;
    }
    // From the first deal: a click, then ticks of the animation. The reveal
    // comes with the twentieth.
    void Play(int ticks)
    {
        Click();
        Ticks(ticks);
    }
};
