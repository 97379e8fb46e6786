// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP close the window, as a desktop session ending
// the program expects; a signal that comes when the window is already gone
// changes nothing.
#include "platform/linux/QuitSignals.h"

#include <QTest>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A pipe holds 16 pages unless a program asks for more (Linux): twice as
// many signals, one byte each, fill it.
long SignalsToFillThePipe()
{
    return 2 * 16 * ::sysconf(_SC_PAGESIZE);
}

void AddSignalRows()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

} // namespace

class TestQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    // Guards against a signal of the three not closing the window.
    void closesTheWindow_data() { AddSignalRows(); }
    void closesTheWindow();

    // Guards against the handler changing errno under the code it
    // interrupted, between a failed call and its look at errno: with the
    // pipe full, the handler's write fails and sets errno.
    void leavesErrnoAsItWas();

    // Guards against a signal that comes after the window is gone, while
    // the program ends, killing it: status 0 would become death by signal.
    void lateSignalChangesNothing_data() { AddSignalRows(); }
    void lateSignalChangesNothing();

    // Guards against a signal that came for an earlier window, unread when
    // it went, closing the next one as soon as it shows.
    void nextWindowHearsOnlyItsOwn();
};

void TestQuitSignals::closesTheWindow()
{
    QFETCH(int, signal);
    QWidget window;
    new TQuitSignals(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ::raise(signal);
    QTRY_VERIFY(!window.isVisible());
}

void TestQuitSignals::leavesErrnoAsItWas()
{
    QWidget window;
    new TQuitSignals(&window);
    window.show();
    // No event is handled meanwhile, so nothing reads the pipe.
    for (long n = 1, last = SignalsToFillThePipe(); n <= last; ++n) {
        errno = ERANGE;
        ::raise(SIGTERM);
        const int after = errno;
        if (after != ERANGE)
            QFAIL(qPrintable(QStringLiteral("signal %1 left errno %2 (%3)").arg(n).arg(after).arg(qt_error_string(after))));
    }
    // A full pipe still says "close".
    QTRY_VERIFY(!window.isVisible());
}

void TestQuitSignals::lateSignalChangesNothing()
{
    QFETCH(int, signal);
    {
        QWidget window;
        new TQuitSignals(&window);
    }
    // A child of this process has its signal dispositions: it raises the
    // signal and reports whether it lived through it.
    const pid_t child = ::fork();
    QVERIFY(child != -1);
    if (child == 0) {
        ::raise(signal);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(!WIFSIGNALED(status), qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(status))));
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestQuitSignals::nextWindowHearsOnlyItsOwn()
{
    {
        QWidget first;
        new TQuitSignals(&first);
        first.show();
        ::raise(SIGTERM); // and the window goes before the event loop reads it
    }
    QWidget next;
    new TQuitSignals(&next);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QTest::qWait(100);
    QVERIFY2(next.isVisible(), "closed by the earlier window's signal");
    ::raise(SIGTERM);
    QTRY_VERIFY(!next.isVisible());
}

QTEST_MAIN(TestQuitSignals)

#include "tst_quitsignals.moc"
