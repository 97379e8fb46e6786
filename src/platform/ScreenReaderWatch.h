// SPDX-License-Identifier: GPL-3.0-or-later
// A screen reader that starts while the program runs, heard by whatever the
// platform offers (Platform::WatchScreenReader), so that the window can tell
// it the page that is showing.
#pragma once

#include <QObject>

class TScreenReaderWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // A screen reader began to listen after the program started, and has had
    // time to take in the active window. One that listened before the
    // program started is not news.
    void readerStarted();
};
