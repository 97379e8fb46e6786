// SPDX-License-Identifier: GPL-3.0-or-later
// A thousand rounds of the trick on one form, the way a long evening at a
// party would play it: memory must not grow with the rounds.
#include "TestPlatform.h"

#include <QFile>
#include <QTest>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer holds freed memory back in a quarantine of up to 256 MB to
// catch late uses, which to this test looks like growth of exactly the kind
// it looks for. Without the quarantine the resident size means what it says;
// leaks are still reported at exit.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=0";
}
#endif

namespace {

constexpr int WarmUpRounds = 100;
constexpr int Rounds = 1000;
constexpr qint64 AllowedGrowthKiB = 2048;
constexpr int TicksPerRound = 20;

// VmRSS of this process, in KiB, or -1 when it cannot be read.
qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// One round as a person plays it: a click, the animation's twenty ticks, a
// click on the reveal. Returns an empty string or what went wrong.
QString PlayRound(TTestForm &form)
{
    form.Click();
    if (form->stage() != TProgramForm::TStage::Thinking)
        return QStringLiteral("no animation after the click");
    const int ticks = form.Ticks(TicksPerRound + 1);
    if (ticks != TicksPerRound || form->stage() != TProgramForm::TStage::Reveal)
        return QStringLiteral("%1 ticks, then stage %2").arg(ticks).arg(int(form->stage()));
    form.Click();
    if (form->stage() != TProgramForm::TStage::FirstDeal)
        return QStringLiteral("no new deal after the reveal");
    if (!form.Platform.Failures.empty())
        return QString::fromStdString(form.Platform.Failures.front());
    // The front end's own records would grow with the rounds; the form's
    // memory is what is measured.
    form.Platform.Forget();
    return {};
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    // Guards against memory that grows with every round: pages, pictures
    // or lines that are made anew and never freed.
    void thousandRoundsKeepMemory();
};

void TestSoak::thousandRoundsKeepMemory()
{
    TTestForm form;

    // The first rounds fill what is meant to stay (every picture decoded
    // once, allocator pools); growth is measured after them.
    qint64 warm = -1;
    for (int round = 1; round <= Rounds; ++round) {
        // The words of a failure are made only for one: made every round,
        // they were the only memory the rounds took, and under the
        // sanitizers' allocator it did not all come back.
        if (const QString fault = PlayRound(form); !fault.isEmpty())
            QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(fault)));
        if (round == WarmUpRounds)
            warm = ResidentKiB();
    }
    const qint64 end = ResidentKiB();
    QVERIFY(warm > 0 && end > 0);
    qInfo("VmRSS after %d rounds: %lld KiB; after %d rounds: %lld KiB; growth %lld KiB", WarmUpRounds, warm, Rounds,
          end, end - warm);
    QVERIFY2(end - warm < AllowedGrowthKiB, qPrintable(QStringLiteral("grew by %1 KiB").arg(end - warm)));
}

QTEST_APPLESS_MAIN(TestSoak)
#include "tst_soak.moc"
