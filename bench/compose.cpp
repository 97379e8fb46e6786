// SPDX-License-Identifier: GPL-3.0-or-later
// What one stage, one drawing tick and one paint of the whole window cost,
// on the real window on Qt's offscreen platform, at the zoom of its screen.
#include "Drive.h"
#include "desktop/ScreenFit.h"
#include "trick/EmbeddedArt.h"
#include "trick/RandomSource.h"
#include "window/FormWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<TFormWindow> MakeForm(bool shown)
{
    // At a ratio of 2 the page is drawn at zoom 2, as the program draws it
    // on a screen with room for it (the offscreen platform's screen has
    // none: it is 800 x 600 device pixels whatever the ratio).
    const int zoom = ScreenFit::WholeZoom(QGuiApplication::primaryScreen()->devicePixelRatio(), TProgramForm::MaxZoom());
    auto form = std::make_unique<TFormWindow>(EmbeddedArt(), zoom, std::make_unique<TTwisterRandom>(1));
    if (shown) {
        form->show();
        QApplication::processEvents();
    }
    return form;
}

// Composing a stage on the page; hidden, so no paint is included. The
// window is brought to the stage before outside the clock: the first deal
// comes with the click on the reveal, the reveal with the twentieth tick.
void BM_ShowStage0(benchmark::State &state)
{
    const auto form = MakeForm(false);
    for (auto _ : state) {
        state.PauseTiming();
        form->Press();
        Ticks(*form, 20);
        state.ResumeTiming();
        form->Press();
    }
}

void BM_ShowStage2(benchmark::State &state)
{
    const auto form = MakeForm(false);
    for (auto _ : state) {
        state.PauseTiming();
        if (form->form().stage() == TProgramForm::TStage::Reveal)
            form->Press();
        form->Press();
        Ticks(*form, 19);
        state.ResumeTiming();
        Tick(*form);
    }
}

// One drawing tick on the shown window: a picture, a line and the repaint.
// Ticks 1-5 of a pass each draw a picture; before the sixth, the thinking
// stage starts again, outside the clock. The event loop never runs, so the
// window's own timer never fires.
void BM_Tick(benchmark::State &state)
{
    const auto form = MakeForm(true);
    form->Press();
    for (auto _ : state) {
        if (form->form().frameNo() == 5) {
            state.PauseTiming();
            Ticks(*form, 15);
            form->Press();
            form->Press();
            state.ResumeTiming();
        }
        Tick(*form);
    }
}

// One paint of the whole window from the page.
void BM_Paint(benchmark::State &state)
{
    const auto form = MakeForm(true);
    for (auto _ : state)
        form->repaint();
}

} // namespace

BENCHMARK(BM_ShowStage0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowStage2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint)->Unit(benchmark::kMicrosecond);

int main(int argc, char *argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
