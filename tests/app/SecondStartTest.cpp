/*
 * Starts the built program twice against one temporary program folder and one runtime folder, on
 * the offscreen platform. The second copy must exit at once with code 1 and 執行中 on standard error,
 * while the first keeps running. The first copy is taken to hold its lock once its DATA folder
 * exists, so the second is only started after that.
 */
#include "AppFixture.h"

#include "support/Waits.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace led::test {
namespace {

// The program itself, twice, on one program folder and one runtime folder.
TEST(SecondStart, EndsAtOnceWhileTheFirstRuns)
{
    ensureWidgetsApp();
    TempDir home;
    TempDir runtime;
    // Both processes get this same environment, so they share LEDCAPTION_HOME and XDG_RUNTIME_DIR.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LEDCAPTION_HOME"), QString::fromStdString(home.path().string()));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path().string()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(LEDCAPTION_APP_PROGRAM), {});
    // The first one holds the lock once its program folder is set up.
    const QString data = QString::fromStdString((home.path() / "DATA").string());
    // Waits for DATA to appear or for the first process to end. If it ended, the next assertion
    // fails and prints its standard error.
    ASSERT_TRUE(
        waitUntil([&] { return QDir(data).exists() || first.state() == QProcess::NotRunning; }));
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(LEDCAPTION_APP_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(slack(5000)));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("執行中")));
    EXPECT_EQ(first.state(), QProcess::Running);

    // terminate is tried first, then kill if the process has not stopped within the scaled wait,
    // so no copy outlives the test.
    first.terminate();
    if (!first.waitForFinished(slack(3000))) {
        first.kill();
        first.waitForFinished(slack(3000));
    }
}

} // namespace
} // namespace led::test
