// SPDX-License-Identifier: GPL-3.0-or-later
// Asks the platform for the busy cursor once, early.
#include "desktop/BusyCursor.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int Delay = 200; // ms after the window is first shown

class TBusyCursorPreparer : public QObject
{
public:
    explicit TBusyCursorPreparer(QWidget &window)
        : QObject(&window)
        , Window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            Window.removeEventFilter(this);
            QTimer::singleShot(Delay, this, [this] {
                QWindow scratch(Window.screen());
                scratch.create();
                scratch.setCursor(Qt::WaitCursor);
                deleteLater();
            });
        }
        return false;
    }

private:
    QWidget &Window;
};

} // namespace

void PrepareBusyCursor(QWidget &window)
{
    new TBusyCursorPreparer(window); // owned by the window until it is done
}
