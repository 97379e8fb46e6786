// SPDX-License-Identifier: GPL-3.0-or-later
// The program, started with one thing broken on purpose, to see that each
// failure ends it with one line that names what failed and status 1:
//
//   orvenna_start_cases CASE [Qt options]
//
//   shown           nothing broken: the window shows and is closed at once
//   corrupt-card    a folder of card pictures that holds one that is no PNG
//   corrupt-figure  the same for the figure's pictures
//   no-pipe         no pipe can be made once the application object stands,
//                   as when the process has no descriptors left
//   throws          an error, of two lines, just before the window shows
//   no-memory       memory runs out just before the window shows
//   threads-log     threads log all through the start, and one more while
//                   the application object is being made; prints "sent N
//                   arrived N held N": the messages they sent, those that
//                   reached the usual handler, and those of them held while
//                   the application object started
#include "desktop/Application.h"
#include "trick/ProgramUnit.h"

#include <QCoreApplication>
#include <QResource>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> PipesFail = false;
bool FailPipesOnceStarted = false;
bool LogFromThreadWhileHeld = false;

void LogFromThread();

void OnApplicationStarted()
{
    if (FailPipesOnceStarted)
        PipesFail = true;
    // Still inside the application object's constructor, while Qt's
    // messages are held: one thread's message is sure to be held, however
    // the other threads happen to run.
    if (LogFromThreadWhileHeld)
        std::thread(LogFromThread).join();
}

// The window closes as soon as it has been shown: the program ends with 0.
void CloseWhenShown(TProgramForm &form)
{
    QTimer::singleShot(0, &form, &QWidget::close);
}

// -- threads-log

constexpr int LoggingThreads = 4;
const char *const ThreadMessage = "a message from a thread";
std::atomic<bool> StopLogging = false;
std::atomic<long> Sent = 0, Arrived = 0, Held = 0;
std::thread::id MainThread;

void CountMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (text != QLatin1String(ThreadMessage))
        return;
    ++Arrived;
    // Held messages are passed on by the main thread once the application
    // object stands; the others arrive on the thread that sent them.
    if (std::this_thread::get_id() == MainThread)
        ++Held;
}

void LogFromThread()
{
    qWarning("%s", ThreadMessage);
    ++Sent;
}

void LogUntilStopped()
{
    while (!StopLogging)
        LogFromThread();
}

} // namespace

// Runs in the application object's constructor, once QCoreApplication's part
// of it stands.
Q_COREAPP_STARTUP_FUNCTION(OnApplicationStarted)

// Every pipe made in this process comes here first, the program's own among
// them (a definition in the executable comes before the C library's).
extern "C" int pipe2(int fds[2], int flags) noexcept
{
    if (PipesFail) {
        errno = EMFILE;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_pipe2, fds, flags));
}

int main(int argc, char *argv[])
{
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (argc < 2) {
        std::fputs("usage: orvenna_start_cases CASE [Qt options]\n", stderr);
        return 2;
    }
    // The case is ours; Qt gets the rest.
    argv[1] = argv[0];
    --argc;
    ++argv;

    if (which == QLatin1String("shown"))
        return RunProgram(argc, argv, nullptr, CloseWhenShown);
    if (which == QLatin1String("corrupt-card") || which == QLatin1String("corrupt-figure")) {
        const QString folder = which == QLatin1String("corrupt-card") ? QStringLiteral("/art/cards/1x")
                                                                         : QStringLiteral("/art/figure/1x");
        // A folder lists the files of the resource that was registered
        // first, and the program's pictures were registered before main:
        // they go, the broken folder comes, and they come back after it.
        Q_CLEANUP_RESOURCE(orvenna_art_1x);
        if (!QResource::registerResource(QStringLiteral(ORVENNA_BROKEN_PICTURES), folder)) {
            std::fputs("orvenna_start_cases: cannot register " ORVENNA_BROKEN_PICTURES "\n", stderr);
            return 2;
        }
        Q_INIT_RESOURCE(orvenna_art_1x);
        return RunProgram(argc, argv, nullptr, CloseWhenShown);
    }
    if (which == QLatin1String("cut-short-figure")) {
        // As above, with every figure picture but one whole: the program
        // starts and shows the first deal, and comes to the broken one when
        // it prepares the animation, or draws it. It is never closed here.
        Q_CLEANUP_RESOURCE(orvenna_art_1x);
        if (!QResource::registerResource(QStringLiteral(ORVENNA_CUT_SHORT_FIGURE), QStringLiteral("/art/figure/1x"))) {
            std::fputs("orvenna_start_cases: cannot register " ORVENNA_CUT_SHORT_FIGURE "\n", stderr);
            return 2;
        }
        Q_INIT_RESOURCE(orvenna_art_1x);
        return RunProgram(argc, argv);
    }
    if (which == QLatin1String("no-pipe")) {
        FailPipesOnceStarted = true;
        return RunProgram(argc, argv, nullptr, CloseWhenShown);
    }
    if (which == QLatin1String("throws"))
        return RunProgram(argc, argv, nullptr, [](TProgramForm &) {
            throw std::runtime_error("the first line of what failed\nand its second line");
        });
    if (which == QLatin1String("no-memory"))
        return RunProgram(argc, argv, nullptr, [](TProgramForm &) { throw std::bad_alloc(); });
    if (which == QLatin1String("threads-log")) {
        MainThread = std::this_thread::get_id();
        LogFromThreadWhileHeld = true;
        qInstallMessageHandler(CountMessage);
        std::vector<std::thread> threads;
        for (int i = 0; i < LoggingThreads; ++i)
            threads.emplace_back(LogUntilStopped);
        const auto stop = [&threads] {
            StopLogging = true;
            for (std::thread &t : threads)
                if (t.joinable())
                    t.join();
        };
        const int status = RunProgram(argc, argv, nullptr, [&stop](TProgramForm &form) {
            stop();
            CloseWhenShown(form);
        });
        stop();
        std::printf("sent %ld arrived %ld held %ld\n", Sent.load(), Arrived.load(), Held.load());
        return status;
    }
    std::fprintf(stderr, "orvenna_start_cases: no case %s\n", qPrintable(which));
    return 2;
}
