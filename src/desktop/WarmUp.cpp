// SPDX-License-Identifier: GPL-3.0-or-later
// Asks the platform for the busy cursor once, early, and decodes the
// pictures the first deal does not show.
#include "desktop/WarmUp.h"

#include "trick/ProgramUnit.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int Delay = 200; // ms after the window is first shown

class TWarmUp : public QObject
{
public:
    explicit TWarmUp(TProgramForm &window)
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
                PrepareCursor();
                PreparePictures();
            });
        }
        return false;
    }

private:
    void PrepareCursor()
    {
        QWindow scratch(Window.screen());
        scratch.create();
        scratch.setCursor(Qt::WaitCursor);
    }

    void PreparePictures()
    {
        if (Window.PreparePicture())
            QTimer::singleShot(0, this, &TWarmUp::PreparePictures);
        else
            deleteLater();
    }

    TProgramForm &Window;
};

} // namespace

void WarmUp(TProgramForm &window)
{
    new TWarmUp(window); // owned by the window until it is done
}
