// SPDX-License-Identifier: GPL-3.0-or-later
// The platform in the browser: Qt for WebAssembly on a page of our own
// (packaging/web/index.html.in), which shows what stopped the program and
// speaks each page's notice to a screen reader.
#include "platform/Platform.h"

#include <QScreen>
#include <QString>

#include <cstdio>
#include <string>

#include <emscripten/val.h>

namespace Platform {

void BeforeApplication()
{
}

void AfterApplication()
{
    // Keys come from the browser's keydown events, which mark a held key's
    // repeats: the key repeat filter drops them.
}

bool IconInProgramFile()
{
    // The page's favicon is the icon, and no window of a page has one.
    return true;
}

bool DisplayNamed()
{
    // The page is the display.
    return true;
}

bool WindowFramed()
{
    // The page shows the window's client area alone: a frame would draw a
    // title bar with a close button in the page.
    return false;
}

void ShowFailure(const QString &text)
{
    // On the console, and on the page, where the player looks; the page
    // says it in its own words above these.
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
    const emscripten::val show = emscripten::val::global("orvennaShowFailure");
    if (show.typeOf().as<std::string>() == "function")
        show(emscripten::val(text.trimmed().toStdString()));
}

bool AccessibilityAlwaysOn()
{
    // The page presses Qt's "Enable Screen Reader" button as the program
    // starts (packaging/web/index.html.in), and the browser tells no page
    // whether a reader runs.
    return true;
}

void Announce(const QString &words)
{
    // Qt's wasm accessibility has no live region: the page's own
    // (orvennaAnnounce in packaging/web/index.html.in) speaks the words.
    const emscripten::val announce = emscripten::val::global("orvennaAnnounce");
    if (announce.typeOf().as<std::string>() == "function")
        announce(emscripten::val(words.toStdString()));
}

bool AccessibleChildrenShowAndHide()
{
    // Qt 6.8 builds the page's elements once and afterwards shows and hides
    // them on those events alone: without them a reader would find the
    // first deal's cards for the whole game.
    return true;
}

void CloseWithSession(QWidget &)
{
    // A page closes with its tab; the program has nothing to finish.
}

bool DesktopPlacesAndScalesWindows()
{
    // The page sizes the window's canvas in device pixels at the browser's
    // ratio and shows it where the page puts it.
    return false;
}

qreal WindowRatioOn(const QScreen &screen)
{
    // The browser's devicePixelRatio, which Qt gives its screen at start.
    return screen.devicePixelRatio();
}

TScreenReaderWatch *WatchScreenReader(const QString &, QObject *)
{
    // The browser tells no page whether a screen reader runs; the page has
    // Qt build its accessible elements once the window is there
    // (packaging/web/index.html.in).
    return nullptr;
}

} // namespace Platform
