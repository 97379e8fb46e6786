// SPDX-License-Identifier: GPL-3.0-or-later
// A bare Qt window of a given fixed size that paints itself white and
// stays open: what Qt alone prints under a compositor, so that a test can
// tell Qt's own messages from the program's; built for Windows and the
// browser, the yardstick of the program's start-up there.
//
//   orvenna_bare_window WIDTH HEIGHT
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class TWhite : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

} // namespace

int main(int argc, char *argv[])
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 0;
    const int height = argc > 2 ? std::atoi(argv[2]) : 0;
    if (width < 1 || height < 1) {
        std::fputs("usage: orvenna_bare_window WIDTH HEIGHT\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    TWhite window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(width, height);
    window.show();
    return QApplication::exec();
}
