// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP read through a pipe by the event loop.
#include "platform/linux/QuitSignals.h"

#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// A signal handler may do almost nothing: it writes one byte into a pipe,
// and the event loop reads it like any other event. The pipe is made once
// and stays open until the process ends: a handler may run on any thread,
// and one that has begun to write when the window goes must not write into
// a descriptor closed meanwhile, or handed to another file since.
int Pipe[2] = {-1, -1};
bool Taken = false;
constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int)
{
    // The handler may interrupt code between a failed call and its look at
    // errno; a full pipe would make write() change it.
    const int interrupted = errno;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(Pipe[1], &byte, 1);
    errno = interrupted;
}

void Drain()
{
    char bytes[16];
    while (::read(Pipe[0], bytes, sizeof bytes) > 0) {
    }
}

} // namespace

TQuitSignals::TQuitSignals(QWidget *window)
    : QObject(window)
    , Window(window)
{
    if (Taken)
        throw std::logic_error("the quit signals are already taken by another window");
    if (Pipe[0] == -1 && ::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error(std::string("cannot make the pipe that SIGTERM, SIGINT and SIGHUP are read from: ")
                                 + std::strerror(errno));
    // What came after an earlier window was gone is not meant for this one.
    Drain();
    Notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, [this] {
        Drain();
        Window->close();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : Signals)
        ::sigaction(s, &action, nullptr);
    Taken = true;
}

TQuitSignals::~TQuitSignals()
{
    // The window is gone and the program is ending already: a signal that
    // comes now changes nothing. The default action would cut the end short
    // and turn status 0 into death by the signal.
    for (int s : Signals)
        std::signal(s, SIG_IGN);
    Taken = false;
}
