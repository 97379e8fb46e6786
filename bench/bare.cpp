// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick: a bare Qt program with a window of Orvenna's size that
// paints a white page. Reports the end of its first paint and its peak memory.
#include "Probe.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class TWhitePage : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TWhitePage window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(461, 496);
    new Probe::TFirstPaint(&window, [] {
        Probe::Report("first_paint_ns", Probe::NowNs());
        Probe::Report("peak_rss_kb", Probe::PeakRssKb());
        QCoreApplication::quit();
    });
    window.show();
    return QApplication::exec();
}
