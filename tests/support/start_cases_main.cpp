// SPDX-License-Identifier: GPL-3.0-or-later
// The program, started with one thing broken on purpose, to see that each
// failure ends it with one line that names what failed and status 1:
//
//   orvenna_start_cases CASE [Qt options]
//
//   shown           nothing broken: the window shows and is closed at once
//   corrupt-card    the first card picture, always in the first deal, is
//                   no PNG: found while the window is made
//   corrupt-figure  the same for the figure's first picture
//   cut-short-figure  the figure's fourth picture has a whole header but is
//                   cut short: found only when the thinking first draws it,
//                   after a click
//   cut-short-figure-shown  the same picture, the window closed once shown,
//                   before any click: nothing is found broken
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
#include "trick/Art.h"
#include "trick/EmbeddedArt.h"
#include "window/FormWindow.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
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
void CloseWhenShown(TFormWindow &form)
{
    QTimer::singleShot(0, &form, &QWidget::close);
}

// -- broken pictures

// The program's own art with one picture broken, at every zoom, under the
// name the program's own picture goes by: what the program says must name
// the picture that failed.
class TBrokenArt final : public TArt
{
public:
    enum class THow { NoPicture, CutShort };

    TBrokenArt(std::string_view set, int index, THow how)
        : Set(set)
        , Index(index)
        , How(how)
    {
        if (How == THow::NoPicture) {
            std::ifstream text(ORVENNA_NOT_A_PICTURE, std::ios::binary);
            NotAPicture.assign(std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>());
            if (NotAPicture.empty())
                throw std::runtime_error("cannot read " ORVENNA_NOT_A_PICTURE);
        }
    }

    const TTextInk *Ink(std::string_view text, int pixelSize) const override
    {
        return EmbeddedArt().Ink(text, pixelSize);
    }

    std::vector<TEncodedPicture> Pictures(std::string_view set, int zoom) const override
    {
        std::vector<TEncodedPicture> pictures = EmbeddedArt().Pictures(set, zoom);
        if (set != Set || Index >= int(pictures.size()))
            return pictures;
        TEncodedPicture &broken = pictures[size_t(Index)];
        if (How == THow::NoPicture)
            broken.Bytes = NotAPicture;
        else
            // The header and the start of the pixels are whole; the rest
            // of the pixels is missing.
            broken.Bytes = broken.Bytes.first(std::min<size_t>(broken.Bytes.size(), CutShortLength));
        return pictures;
    }

private:
    static constexpr size_t CutShortLength = 600;
    std::string Set;
    int Index;
    THow How;
    std::vector<std::uint8_t> NotAPicture;
};

// A click once the window has been shown: the thinking starts, and with it
// the figure's pictures are drawn, one a tick.
void ClickWhenShown(TFormWindow &form)
{
    QTimer::singleShot(0, &form, &TFormWindow::Press);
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
        const TBrokenArt art(which == QLatin1String("corrupt-card") ? "cards" : "figure", 0,
                             TBrokenArt::THow::NoPicture);
        return RunProgram(argc, argv, nullptr, CloseWhenShown, &art);
    }
    if (which == QLatin1String("cut-short-figure-shown")) {
        const TBrokenArt art("figure", 3, TBrokenArt::THow::CutShort);
        return RunProgram(argc, argv, nullptr, CloseWhenShown, &art);
    }
    if (which == QLatin1String("cut-short-figure")) {
        // Every picture's header is read as the window is made, so the
        // program starts and shows the first deal; the cut one is found
        // when the third tick draws it. It is never closed here: only the
        // failure ends the program.
        const TBrokenArt art("figure", 3, TBrokenArt::THow::CutShort);
        return RunProgram(argc, argv, nullptr, ClickWhenShown, &art);
    }
    if (which == QLatin1String("no-pipe")) {
        FailPipesOnceStarted = true;
        return RunProgram(argc, argv, nullptr, CloseWhenShown);
    }
    if (which == QLatin1String("throws"))
        return RunProgram(argc, argv, nullptr, [](TFormWindow &) {
            throw std::runtime_error("the first line of what failed\nand its second line");
        });
    if (which == QLatin1String("no-memory"))
        return RunProgram(argc, argv, nullptr, [](TFormWindow &) { throw std::bad_alloc(); });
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
        const int status = RunProgram(argc, argv, nullptr, [&stop](TFormWindow &form) {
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
