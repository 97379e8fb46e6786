// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, started the real way, with a probe that reports when the
// first deal is on the screen and, in a round, when the click and every tick
// of the animation came, as the program saw them.
//
//   orvenna_probe startup   reports the first paint and quits
//   orvenna_probe round     then waits for a click, reports the click, the
//                           twenty ticks and peak memory after the reveal,
//                           and runs on until it is closed
#include "desktop/Application.h"
#include "window/FormWindow.h"
#include "Probe.h"

#include <QMouseEvent>
#include <QTimer>

#include <cstring>

namespace {

// Stamps the left-button release that starts a round and each timer event of
// the animation, before the window handles it.
class TRoundProbe : public QObject
{
public:
    explicit TRoundProbe(TFormWindow &form)
        : QObject(&form)
        , Form(form)
        , Timer(form.findChild<QTimer *>(QLatin1String(TFormWindow::AnimateTimerName), Qt::FindDirectChildrenOnly))
    {
        // Sees every event, the window's timer's among them, before it is handled.
        QCoreApplication::instance()->installEventFilter(this);
        // Connected after the window's own handler: sees the tick's result.
        connect(Timer, &QTimer::timeout, this, [this] {
            if (Form.form().stage() == TProgramForm::TStage::Reveal)
                Probe::Report("peak_rss_kb", Probe::PeakRssKb());
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const long long now = Probe::NowNs();
        if (watched == &Form && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && Form.form().stage() == TProgramForm::TStage::FirstDeal)
            Probe::Report("click_ns", now);
        else if (watched == Timer && event->type() == QEvent::Timer)
            Probe::Report("tick_ns", now);
        return false;
    }

private:
    TFormWindow &Form;
    QTimer *Timer; // the window's animation timer
};

} // namespace

int main(int argc, char *argv[])
{
    const bool round = argc > 1 && std::strcmp(argv[1], "round") == 0;
    return RunProgram(argc, argv, nullptr, [round](TFormWindow &form) {
        new Probe::TFirstPaint(&form, [round] {
            Probe::Report("first_paint_ns", Probe::NowNs());
            if (!round) {
                Probe::Report("peak_rss_kb", Probe::PeakRssKb());
                QCoreApplication::quit();
            }
        });
        if (round)
            new TRoundProbe(form);
    });
}
