// SPDX-License-Identifier: GPL-3.0-or-later
// Gives the window its icon once the first deal is on the screen, asks the
// platform for the busy cursor once, early, and decodes the pictures the
// first deal does not show.
#include "desktop/WarmUp.h"

#include "page/PngImage.h"
#include "platform/Platform.h"
#include "trick/ProgramUnit.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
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
        if (event->type() == QEvent::Show && !Shown) {
            Shown = true;
            QTimer::singleShot(Delay, this, [this] {
                PrepareCursor();
                PreparePictures();
            });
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
        // Where the platform shows an icon of its own (the program file's,
        // the page's favicon), the window needs none.
        if (Platform::IconInProgramFile())
            return;
        const QImage icon = PngImage::FromResource(QStringLiteral(":/art/icon.png"));
        if (!icon.isNull())
            QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }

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
    }

    TProgramForm &Window;
    bool Shown = false;
    bool Painted = false;
};

} // namespace

void WarmUp(TProgramForm &window)
{
    new TWarmUp(window); // owned by the window
}
