// SPDX-License-Identifier: GPL-3.0-or-later
// Puts the trick's window and the desktop's adaptations together.
#include "desktop/ProgramWindow.h"

#include "desktop/KeyRepeat.h"
#include "desktop/ScreenKeeper.h"
#include "desktop/WarmUp.h"
#include "platform/Platform.h"
#include "trick/EmbeddedArt.h"

#include <QGuiApplication>

std::unique_ptr<TFormWindow> MakeProgramWindow(std::unique_ptr<TRandomSource> random, const TArt *art)
{
    // The first deal is drawn at once at the zoom of the screen the window
    // will show on, so that nothing is drawn twice at start.
    auto form = std::make_unique<TFormWindow>(art ? *art : EmbeddedArt(), ZoomOn(QGuiApplication::primaryScreen()), std::move(random));
    // A title and a close button only; the fixed size keeps the window
    // from being resized.
    form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Each owned by the window.
    new TScreenKeeper(*form);
    new TKeyRepeatFilter(*form);
    WarmUp(*form);
    return form;
}
