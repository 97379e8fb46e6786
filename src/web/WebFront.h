// SPDX-License-Identifier: GPL-3.0-or-later
// The trick's form on a web page: what it asks of the platform, done with
// the page's canvas, its timers and its elements, and what the page forwards
// to it (a press, a tick, a new zoom).
#pragma once

#include "trick/FormPlatform.h"
#include "trick/ProgramUnit.h"
#include "trick/RandomSource.h"
#include "trick/Words.h"
#include "web/PackedArt.h"

#include <cstdint>
#include <memory>
#include <vector>

class TWebFront final : public TFormPlatform
{
public:
    explicit TWebFront(std::unique_ptr<TRandomSource> random);
    ~TWebFront() override;

    // The pictures of zoom have come: the form is made and its first deal
    // put on the canvas. Where the form cannot start, the page says why.
    void Start(int zoom, std::vector<std::uint8_t> pack);
    // The page is drawn at another zoom (the browser's window changed), with
    // that zoom's pictures.
    void Zoom(int zoom, std::vector<std::uint8_t> pack);
    // A click or tap on the page, Space or Enter, or a screen reader's press.
    void Press();
    // The timer's moment came, or the tab came back: every tick that is due
    // runs now.
    void Tick();
    // The canvas was cleared (made another size): it gets the page again.
    void PaintAll();

    void Repaint(const TRect &area) override;
    void SetCursor(TCursor cursor) override;
    void StartTimer(int interval) override;
    void StopTimer() override;
    void Failed(std::string_view what) override;

private:
    // Tells the page's elements what the page shows now, and its live
    // region the notice of what came.
    void Follow();
    // Sets the browser's timer for the next due tick.
    void Arm();

    std::unique_ptr<TRandomSource> Random;
    TPackedArt Art;
    std::unique_ptr<TProgramForm> Form;
    // The page's pixels as the canvas takes them (RGBA), the page's size.
    std::vector<std::uint8_t> Pixels;
    TSize PixelsSize;
    bool Shown = false;
    bool Stopped = false;
    std::vector<Words::TItem> Said;

    // The animation timer, on the browser's clock (ms): each tick is due an
    // interval after the one before was due, not after it ran, so that the
    // ticks keep their pace and a late one is not made later still.
    int Interval = 0;
    bool Ticking = false;
    double Due = 0;
    bool InTick = false;
    double TickDue = 0;
    bool Restarted = false;
};

// Runs the page's program: the form is made once the page gives it its
// pictures. Without a random source the form starts its own from the clock.
void RunWebProgram(std::unique_ptr<TRandomSource> random);
