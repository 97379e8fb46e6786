// SPDX-License-Identifier: GPL-3.0-or-later
// The platform on Windows: Win32, UI Automation.
#include "platform/Platform.h"

#include "platform/windows/SessionEnd.h"

#include <QScreen>
#include <QString>
#include <QWidget>

#include <cstdio>

#include <windows.h>

namespace Platform {

void BeforeApplication()
{
}

void AfterApplication()
{
    // A held key repeats as presses that Qt marks as repeats: nothing to ask.
}

bool IconInProgramFile()
{
    // orvenna.exe's resources hold the icon at every size Windows shows,
    // and Qt's windows take it from there.
    return true;
}

bool DisplayNamed()
{
    // A Windows session always has its desktop.
    return true;
}

bool WindowFramed()
{
    return true;
}

void ShowFailure(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // Started from the Start menu, the program has no console: one box
    // says it there, in the same words.
    const QString shown = text.trimmed();
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(shown.utf16()), L"Orvenna",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

bool AccessibilityAlwaysOn()
{
    // Qt's UI Automation bridge tells when a reader listens.
    return false;
}

void Announce(const QString &)
{
    // The reader hears the announcement through Qt's UI Automation bridge.
}

bool AccessibleChildrenShowAndHide()
{
    // The UI Automation bridge follows created and destroyed children.
    return false;
}

void CloseWithSession(QWidget &window)
{
    new TSessionEnd(window); // owned by the window
}

bool DesktopPlacesAndScalesWindows()
{
    // Windows sizes a window in device pixels and lets the program place it.
    return false;
}

qreal WindowRatioOn(const QScreen &screen)
{
    // A per-monitor aware program's window takes its monitor's scale at once.
    return screen.devicePixelRatio();
}

TScreenReaderWatch *WatchScreenReader(const QString &, QObject *)
{
    // Windows' screen readers (Narrator, NVDA, JAWS) find a running program
    // through UI Automation themselves, and hear what it announces.
    return nullptr;
}

} // namespace Platform
