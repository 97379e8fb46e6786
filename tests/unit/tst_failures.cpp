// SPDX-License-Identifier: GPL-3.0-or-later
// Every failure while the program starts ends it cleanly: one line that
// names what failed, status 1, no crash and no core. Each case runs the
// program with one thing broken on purpose (orvenna_start_cases, from
// tests/support), on the offscreen platform.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int RunTime = 60000; // ms: a start under the sanitizers on a loaded machine

struct TRun
{
    QProcess::ExitStatus ExitStatus;
    int ExitCode;
    QString Out;
    QString Err;
};

enum class TLeaks { Watched, NotWatched };

TRun RunCase(const QString &which, TLeaks leaks = TLeaks::Watched)
{
    // A runtime folder of its own, as a desktop session gives: else Qt
    // warns that there is none, and the program's line is not alone.
    const QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    if (leaks == TLeaks::NotWatched) // only the sanitizer build reads this; the last setting counts
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ORVENNA_START_CASES), {which});
    if (!program.waitForFinished(RunTime)) {
        program.kill();
        program.waitForFinished();
    }
    return {program.exitStatus(), program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

} // namespace

class TestFailures : public QObject
{
    Q_OBJECT

private slots:
    // Guards against the cases proving nothing: with nothing broken, the
    // program they run starts, shows its window and ends with 0, silent.
    void nothingBroken();

    // Guards against the cut-short picture proving nothing of a failure
    // after the start: with its header whole, the program starts and shows
    // the first deal as if nothing were broken; only drawing it fails.
    void cutShortPictureStarts();

    // Guards against a failure that escapes as an abort and a core (an
    // exception out of main), one that ends with status 0 or says nothing,
    // a page of messages instead of a line, and a line that does not say
    // what failed: which picture, which pipe, memory.
    void failure_data();
    void failure();

    // Guards against messages lost, or the program crashing, when threads
    // log while the application object starts and Qt's messages are held.
    void loggingFromThreadsWhileStarting();
};

void TestFailures::nothingBroken()
{
    const TRun run = RunCase(QStringLiteral("shown"));
    QCOMPARE(run.ExitStatus, QProcess::NormalExit);
    QVERIFY2(run.ExitCode == 0, qPrintable(run.Err));
    QCOMPARE(run.Out, QString());
    QCOMPARE(run.Err, QString());
}

void TestFailures::cutShortPictureStarts()
{
    const TRun run = RunCase(QStringLiteral("cut-short-figure-shown"));
    QCOMPARE(run.ExitStatus, QProcess::NormalExit);
    QVERIFY2(run.ExitCode == 0, qPrintable(run.Err));
    QCOMPARE(run.Err, QString());
}

void TestFailures::failure_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QStringList>("says");

    QTest::newRow("a card picture of the first deal that is no PNG")
        << QStringLiteral("corrupt-card")
        << QStringList{QStringLiteral("cannot read the picture art/cards/1x/00.png")};
    QTest::newRow("a figure picture that is no PNG")
        << QStringLiteral("corrupt-figure")
        << QStringList{QStringLiteral("cannot read the picture art/figure/1x/00.png")};
    QTest::newRow("a figure picture cut short, found after a click")
        << QStringLiteral("cut-short-figure")
        << QStringList{QStringLiteral("cannot read the picture art/figure/1x/03.png")};
    QTest::newRow("no pipe for the signals that end the program")
        << QStringLiteral("no-pipe") << QStringList{QStringLiteral("pipe"), QStringLiteral("SIGTERM"),
                                                    QStringLiteral("Too many open files")};
    QTest::newRow("an error of two lines") << QStringLiteral("throws")
                                           << QStringList{QStringLiteral("the first line of what failed and its second line")};
    QTest::newRow("no memory") << QStringLiteral("no-memory") << QStringList{QStringLiteral("out of memory")};
}

void TestFailures::failure()
{
    QFETCH(QString, which);
    QFETCH(QStringList, says);

    const TRun run = RunCase(which);
    QVERIFY2(run.ExitStatus == QProcess::NormalExit, qPrintable(QStringLiteral("crashed: ") + run.Err));
    QVERIFY2(run.ExitCode == 1, qPrintable(QStringLiteral("status %1: ").arg(run.ExitCode) + run.Err));
    QCOMPARE(run.Out, QString());
    QVERIFY2(run.Err.endsWith(u'\n'), qPrintable(run.Err));
    const QStringList lines = run.Err.chopped(1).split(u'\n');
    QVERIFY2(lines.size() == 1, qPrintable(QStringLiteral("not one line:\n") + run.Err));
    const QString &line = lines.first();
    QVERIFY2(line.startsWith(QLatin1String("orvenna: ")), qPrintable(run.Err));
    for (const QString &text : says)
        QVERIFY2(line.contains(text), qPrintable(text + QStringLiteral(" missing from: ") + line));
}

void TestFailures::loggingFromThreadsWhileStarting()
{
    // After threads have come and gone, LeakSanitizer now and then counts
    // Qt's record of the main thread as lost (3 runs in 12 here; never in
    // a start without the threads). Leaks of the start are watched in every
    // other case; this one is about the messages.
    const TRun run = RunCase(QStringLiteral("threads-log"), TLeaks::NotWatched);
    QVERIFY2(run.ExitStatus == QProcess::NormalExit, qPrintable(QStringLiteral("crashed: ") + run.Err));
    QVERIFY2(run.ExitCode == 0, qPrintable(QStringLiteral("status %1: ").arg(run.ExitCode) + run.Err));
    const QRegularExpressionMatch counts =
        QRegularExpression(QStringLiteral("^sent (\\d+) arrived (\\d+) held (\\d+)\n$")).match(run.Out);
    QVERIFY2(counts.hasMatch(), qPrintable(run.Out));
    const qint64 sent = counts.captured(1).toLongLong(), arrived = counts.captured(2).toLongLong(),
                 held = counts.captured(3).toLongLong();
    qInfo("%lld messages from threads, %lld of them held while the application object started", sent, held);
    // At least the thread that logs while the application object is being
    // made: else holding never saw a thread's message, and proved nothing.
    QVERIFY2(held > 0, qPrintable(run.Out));
    QCOMPARE(arrived, sent);
}

QTEST_GUILESS_MAIN(TestFailures)

#include "tst_failures.moc"
