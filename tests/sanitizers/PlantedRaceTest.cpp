// The race checker sees a race between a worker and the window's thread through the project's
// suppressions: those hide Qt's own races only, not every race that has Qt's event loop on a
// stack. Runs kelvaro-planted-race under ThreadSanitizer with tests/sanitizers/tsan.supp.

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

TEST(ThreadSanitizerSuppressions, OnlyAnUnorderedHandOverIsReported)
{
    const struct
    {
        const char *what;
        QStringList arguments;
        bool reported;
    } cases[] = {
        {"unsynchronized", {}, true},
        {"ordered by a mutex", {QStringLiteral("--synchronized")}, false},
        {"handed over by a posted call", {QStringLiteral("--posted")}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TSAN_OPTIONS"),
                           QStringLiteral("halt_on_error=1:exitcode=66:suppressions=") +
                               QStringLiteral(KELVARO_TSAN_SUPPRESSIONS));
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(KELVARO_PLANTED_RACE_BINARY), c.arguments);
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString report = QString::fromLocal8Bit(child.readAllStandardError());
        if (c.reported) {
            EXPECT_EQ(child.exitCode(), 66) << report.toStdString();
            EXPECT_TRUE(report.contains(QStringLiteral("WARNING: ThreadSanitizer: data race")))
                << report.toStdString();
            EXPECT_TRUE(report.contains(QStringLiteral("timerReadsPlantedValue")))
                << report.toStdString();
            EXPECT_TRUE(report.contains(QStringLiteral("workerWritesPlantedValue")))
                << report.toStdString();
        } else {
            EXPECT_EQ(child.exitCode(), 0) << report.toStdString();
            EXPECT_FALSE(report.contains(QStringLiteral("ThreadSanitizer")))
                << report.toStdString();
        }
    }
}

} // namespace
