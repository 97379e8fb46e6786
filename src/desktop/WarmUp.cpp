// SPDX-License-Identifier: GPL-3.0-or-later
// Gives the window its icon once the first deal is on the screen, and asks
// the platform for the busy cursor once, early.
#include "desktop/WarmUp.h"

#include "window/FormWindow.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int Delay = 200; // ms after the window is first shown

class TWarmUp : public QObject
{
public:
    explicit TWarmUp(TFormWindow &window)
        : QObject(&window)
        , Window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !Shown) {
            Shown = true;
            QTimer::singleShot(Delay, this, [this] { PrepareCursor(); });
        } else if (event->type() == QEvent::Paint && !Painted) {
            // Posted now, it runs once this paint is on the screen.
            Painted = true;
            QTimer::singleShot(0, this, &TWarmUp::GiveIcon);
        }
        if (Shown && Painted)
            Window.removeEventFilter(this);
        return false;
    }

private:
    static void GiveIcon()
    {
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/icon.png")));
    }

    void PrepareCursor()
    {
        QWindow scratch(Window.screen());
        scratch.create();
        scratch.setCursor(Qt::WaitCursor);
    }

    TFormWindow &Window;
    bool Shown = false;
    bool Painted = false;
};

} // namespace

void WarmUp(TFormWindow &window)
{
    new TWarmUp(window); // owned by the window
}
