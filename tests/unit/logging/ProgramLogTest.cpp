// Where the programs' log lies, what reaches it and how its lines read.
#include "LogReading.h"

#include "logging/ProgramLog.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcSample, "kelvaro.sample", QtWarningMsg)
Q_LOGGING_CATEGORY(lcElse, "other.sample")

TEST(ProgramLogPath, FollowsTheStateFolderOfTheUser)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ScopedEnvironmentVariable homeVariable("HOME", QFile::encodeName(home.path()));
    const QString fromHome = home.path() + u"/.local/state/Quorvane/Relicor/kelvaro.log"_qs;
    const struct
    {
        const char *stateHome; // nullptr: unset
        QString expected;
    } cases[] = {
        {"/srv/state", u"/srv/state/Quorvane/Relicor/kelvaro.log"_qs},
        {nullptr, fromHome},
        {"", fromHome},
        // A relative folder is no state folder.
        {"state", fromHome},
    };
    for (const auto &c : cases) {
        const ScopedEnvironmentVariable state("XDG_STATE_HOME", c.stateHome);
        EXPECT_EQ(ProgramLogFilePath(), c.expected) << (c.stateHome ? c.stateHome : "(unset)");
    }
}

class ProgramLogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(state.isValid()); }

    // Installs the log as a program does, with KELVARO_LOG as given, and logs through it.
    void install(const char *kelvaroLog = nullptr)
    {
        const ScopedEnvironmentVariable level("KELVARO_LOG", kelvaroLog);
        log.emplace(QStringLiteral("sample-program"));
    }

    QByteArray logText() { return ReadLog(ProgramLogFilePath()); }

    QTemporaryDir state;
    const ScopedEnvironmentVariable stateHome{KELVARO_TEST_STATE_VARIABLE,
                                              QFile::encodeName(state.path()).constData()};
    std::optional<ProgramLog> log;
};

TEST_F(ProgramLogTest, ALineNamesTimeProgramLevelAndCategory)
{
    install();
    qCWarning(lcSample) << "the server at" << 8080 << "refused";
    const QList<QByteArray> lines = LogLines(ProgramLogFilePath());
    ASSERT_EQ(lines.size(), 1);
    const QRegularExpression form(
        u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z sample-program\\[(\\d+)\\] "
        "warning kelvaro.sample: the server at 8080 refused$"_qs);
    const QRegularExpressionMatch m = form.match(QString::fromUtf8(lines.first()));
    ASSERT_TRUE(m.hasMatch()) << lines.first().constData();
    EXPECT_EQ(m.captured(1).toLongLong(), QCoreApplication::applicationPid());
}

TEST_F(ProgramLogTest, WarningsByDefaultAndTheDetailWhenAskedFor)
{
    const struct
    {
        const char *kelvaroLog;
        bool detail;
    } cases[] = {{nullptr, false}, {"", false}, {"debug", true}, {"DEBUG", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kelvaroLog ? c.kelvaroLog : "(unset)");
        QFile::remove(ProgramLogFilePath());
        install(c.kelvaroLog);
        qCDebug(lcSample) << "detail";
        qCInfo(lcSample) << "information";
        qCWarning(lcSample) << "reason";
        log.reset();
        // Once the log is gone the rules are back as they were.
        EXPECT_FALSE(lcSample().isDebugEnabled());

        const QByteArray text = logText();
        EXPECT_TRUE(text.contains("warning kelvaro.sample: reason"));
        EXPECT_EQ(text.contains("debug kelvaro.sample: detail"), c.detail);
        EXPECT_EQ(text.contains("info kelvaro.sample: information"), c.detail);
    }
}

// Other categories' messages go to the handler before, as they did; their warnings (Qt's own,
// say) are written too, since they may explain a failure.
TEST_F(ProgramLogTest, OtherCategoriesGiveTheirWarningsOnly)
{
    install("debug");
    qCDebug(lcElse) << "chatter";
    qCWarning(lcElse) << "trouble";
    qDebug() << "plain chatter";
    qWarning() << "plain trouble";
    const QByteArray text = logText();
    EXPECT_FALSE(text.contains("chatter"));
    EXPECT_TRUE(text.contains("warning other.sample: trouble"));
    EXPECT_TRUE(text.contains("warning default: plain trouble"));
}

TEST_F(ProgramLogTest, AMessageOfSeveralLinesStaysOnOne)
{
    install();
    qCWarning(lcSample).noquote() << "first\nsecond\\third\r";
    const QList<QByteArray> lines = LogLines(ProgramLogFilePath());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith("kelvaro.sample: first\\nsecond\\\\third\\r"))
        << lines.first().constData();
}

TEST_F(ProgramLogTest, NothingIsWrittenOnceTheLogIsGone)
{
    install();
    log.reset();
    qCWarning(lcSample) << "after";
    EXPECT_EQ(logText(), QByteArray());
}

TEST_F(ProgramLogTest, ALogThatCannotBeWrittenChangesNothingElse)
{
    // The state folder is a file: nothing can be made below it.
    const QString blocker = state.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const ScopedEnvironmentVariable blocked(KELVARO_TEST_STATE_VARIABLE,
                                            QFile::encodeName(blocker));
    install();
    qCWarning(lcSample) << "lost";
    qWarning() << "lost too";
    EXPECT_EQ(QDir(state.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"blocker"_qs});
    EXPECT_EQ(QFileInfo(blocker).size(), 0);
}

} // namespace
