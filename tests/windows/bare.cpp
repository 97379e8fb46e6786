// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of start-up under Wine: a bare Qt program, built and linked
// as orvenna.exe is (static Qt, GUI subsystem), whose one window of
// Orvenna's size paints a white page. startup.py times both.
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
    window.show();
    return QApplication::exec();
}
