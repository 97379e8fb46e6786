// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says when Qt cannot start its platform, from the
// messages Qt 6.4 gives in each case, as it gives them.
#include "desktop/StartFailure.h"

#include <QTest>

namespace {

const QString QtGivesUp = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\n"
    "Available platform plugins are: wayland-egl, minimal, linuxfb, offscreen, xcb, eglfs, vnc, "
    "vkkhrdisplay, minimalegl, wayland.\n");

} // namespace

class TestStartFailure : public QObject
{
    Q_OBJECT

private slots:
    // Guards against a page of plugin advice where the user only lacks a
    // display, against Qt's cause thrown away where a display is there (a
    // misnamed plugin reported as "no display"), against unrelated earlier
    // warnings crowding out the cause, and against more than three lines.
    void report_data();
    void report();
};

void TestStartFailure::report_data()
{
    QTest::addColumn<bool>("displayNamed");
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<QString>("fatal");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("neverSays");

    const QStringList advice{QStringLiteral("Reinstalling"), QStringLiteral("failed to start")};
    const QString pluginMissing = QStringLiteral("Could not find the Qt platform plugin \"xcbx\" in \"\"");
    const QString noConnection = QStringLiteral("could not connect to display :99");
    const QString xcbNotLoaded =
        QStringLiteral("Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.");
    const QString runtimeDir = QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/x'");

    QTest::newRow("no display at all")
        << false << QStringList{noConnection, xcbNotLoaded} << QtGivesUp << 1
        << QStringList{QStringLiteral("needs a graphical display")} << advice + QStringList{QStringLiteral(":99")};
    QTest::newRow("misnamed plugin on a working display")
        << true << QStringList{pluginMissing} << QtGivesUp << 2
        << QStringList{QStringLiteral("\"xcbx\""), QStringLiteral("Available platform plugins are: ")}
        << advice + QStringList{QStringLiteral("needs a graphical display")};
    QTest::newRow("a display that does not answer")
        << true << QStringList{runtimeDir, noConnection, xcbNotLoaded} << QtGivesUp << 3
        << QStringList{QStringLiteral(":99"), QStringLiteral("\"xcb\"")}
        << advice + QStringList{QStringLiteral("XDG_RUNTIME_DIR")};
    QTest::newRow("Qt said nothing before it gave up")
        << true << QStringList{} << QtGivesUp << 2 << QStringList{QStringLiteral("failed to start")}
        << QStringList{QStringLiteral("needs a graphical display")};
}

void TestStartFailure::report()
{
    QFETCH(bool, displayNamed);
    QFETCH(QStringList, held);
    QFETCH(QString, fatal);
    QFETCH(int, lines);
    QFETCH(QStringList, says);
    QFETCH(QStringList, neverSays);

    const QString report = StartFailure::Report(displayNamed, held, fatal);
    QVERIFY2(report.endsWith(u'\n'), qPrintable(report));
    const QStringList got = report.chopped(1).split(u'\n');
    QCOMPARE(got.size(), lines);
    for (const QString &line : got)
        QVERIFY2(line.startsWith(QLatin1String("orvenna: ")) && line.size() > 9, qPrintable(report));
    for (const QString &text : says)
        QVERIFY2(report.contains(text), qPrintable(text + QStringLiteral(" missing from:\n") + report));
    for (const QString &text : neverSays)
        QVERIFY2(!report.contains(text), qPrintable(text + QStringLiteral(" in:\n") + report));
}

QTEST_APPLESS_MAIN(TestStartFailure)

#include "tst_startfailure.moc"
