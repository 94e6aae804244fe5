// Where the programs' log lies, what reaches it and how its lines read.
#include "LogReading.h"

#include "logging/LogFileLock.h"
#include "logging/ProgramLog.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcSample, "kelvaro.sample", QtWarningMsg)
Q_LOGGING_CATEGORY(lcElse, "other.sample")

// Lines the ending program of EveryLineIsInTheFileWhenTheProgramHasEnded logs: enough that the
// writer is still at them when the program would end.
constexpr int EndingLines = 2000;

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

    // The log's file once every line logged so far has been written.
    QByteArray logText()
    {
        if (log)
            log->flush();
        return ReadLog(ProgramLogFilePath());
    }

    QTemporaryDir state;
    const ScopedEnvironmentVariable stateHome{KELVARO_TEST_STATE_VARIABLE,
                                              QFile::encodeName(state.path()).constData()};
    std::optional<ProgramLog> log;
};

TEST_F(ProgramLogTest, ALineNamesTimeProgramLevelAndCategory)
{
    install();
    qCWarning(lcSample) << "the server at" << 8080 << "refused";
    log->flush();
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
    log->flush();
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
    log->flush();
    EXPECT_EQ(QDir(state.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"blocker"_qs});
    EXPECT_EQ(QFileInfo(blocker).size(), 0);
}

// No control character reaches the file: every C0 control and DEL, and the C1 controls of
// decoded text, are escaped, as kelvaro-scan and kelvaro-unlock print them.
TEST_F(ProgramLogTest, ControlCharactersAreEscaped)
{
    install();
    const struct
    {
        QString message;
        QByteArray written;
    } cases[] = {
        {u"red \x1b[31m.pdf"_qs, "red \\x1b[31m.pdf"},
        {u"bell\a nul"_qs + QChar(0) + u" del\x7f"_qs, "bell\\x07 nul\\x00 del\\x7f"},
        {u"tab\there"_qs, "tab\\there"},
        {u"csi \x9b"
         u"31m next-line \x85 end"_qs,
         "csi \\u009b31m next-line \\u0085 end"},
        // Printable text beyond ASCII stays as it is.
        {u"r\u00e9sum\u00e9 \u00a0\u2028"_qs, "r\xc3\xa9sum\xc3\xa9 \xc2\xa0\xe2\x80\xa8"},
    };
    for (const auto &c : cases)
        qCWarning(lcSample).noquote() << c.message;
    log->flush();
    const QList<QByteArray> lines = LogLines(ProgramLogFilePath());
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        EXPECT_TRUE(line.endsWith("kelvaro.sample: " + cases[i].written)) << line.constData();
        for (qsizetype b = 0; b < line.size(); ++b) {
            const uchar byte = uchar(line.at(b));
            EXPECT_FALSE(byte < 0x20 || byte == 0x7f) << "byte " << b << " of " << i;
            // A C1 control in UTF-8: C2 80 to C2 9F.
            if (byte == 0xc2 && b + 1 < line.size()) {
                EXPECT_FALSE(uchar(line.at(b + 1)) < 0xa0) << "C1 at byte " << b << " of " << i;
            }
        }
    }
}

// --verbose puts the same escaped line on the terminal.
TEST_F(ProgramLogTest, TheEchoOnStderrIsEscapedToo)
{
    const QString capturePath = state.filePath(u"stderr.txt"_qs);
    FILE *capture = std::fopen(QFile::encodeName(capturePath).constData(), "wb");
    ASSERT_NE(capture, nullptr);
    std::fflush(stderr);
    const int savedStderr = ::dup(2);
    ASSERT_GE(savedStderr, 0);
    ASSERT_GE(::dup2(::fileno(capture), 2), 0);
    install();
    log->setEchoToStderr(true);
    qCWarning(lcSample).noquote() << u"red \x1b[31m\x9b.pdf\r\n"_qs;
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    std::fclose(capture);
    // (Windows' stderr ends its lines with CR LF.)
    EXPECT_EQ(ReadLog(capturePath).replace("\r\n", "\n"),
              "sample-program: kelvaro.sample: red \\x1b[31m\\u009b.pdf\\r\\n\n");
}

// Every message the log takes, the toolkit's own warnings included, has its addresses cut to
// their scheme and host: a mail's fields, a path, a query or a user never reach the file.
TEST_F(ProgramLogTest, AddressesAreCutToSchemeAndHostInEveryMessage)
{
    const struct
    {
        QString message;
        QString written;
    } cases[] = {
        // As the toolkit words it when no launcher is found.
        {u"Unable to detect a launcher for 'mailto:support@quorvane.example?subject=Document "
         "unlock&body=Document GUID: {1F2E3D4C-0000-4BAD-9ABC-0123456789AB}\nDocument ID: "
         "DOC-SECRET'"_qs,
         u"Unable to detect a launcher for 'mailto:quorvane.example'"_qs},
        {u"Unable to detect a launcher for 'file:///home/someone/My Documents/DOC-SECRET.pdf'"_qs,
         u"Unable to detect a launcher for 'file://'"_qs},
        {u"GET https://user:pw@server.example:8443/path/DOC-SECRET?GUID=G1#top failed"_qs,
         u"GET https://server.example:8443 failed"_qs},
        {u"<http://127.0.0.1:8080/?Request=Unlock&GUID=G1> refused"_qs,
         u"<http://127.0.0.1:8080> refused"_qs},
        // A mail's address that no quote closes runs to the end: its body may hold spaces.
        {u"open mailto:a@b.example?body=DOC-SECRET and more"_qs, u"open mailto:b.example"_qs},
        // Nothing that is no address changes.
        {u"the reply from 127.0.0.1:8080 was refused: status 503"_qs,
         u"the reply from 127.0.0.1:8080 was refused: status 503"_qs},
        {u"C:\\Users\\someone: not a scheme, warning: neither"_qs,
         u"C:\\Users\\someone: not a scheme, warning: neither"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithoutAddressDetails(c.message), c.written) << c.message.toStdString();

    // Through the log: the toolkit's warning, as written.
    install();
    qWarning("Unable to detect a launcher for '%s'",
             "mailto:support@quorvane.example?subject=Unlock&body=Document GUID: G-SECRET-1");
    log.reset();
    const QByteArray text = logText();
    EXPECT_TRUE(text.contains("warning default: Unable to detect a launcher for "
                              "'mailto:quorvane.example'"))
        << text.constData();
    EXPECT_FALSE(text.contains("SECRET")) << text.constData();
}

// Logging never waits for the file: while another writer holds the log's lock, a thread that
// logs goes on at once; the lines that find the queue full are dropped and their number written
// once the log can be written again. Written synchronously, every line here would wait for the
// lock in vain and none would arrive.
TEST_F(ProgramLogTest, AFullQueueDropsLinesAndCountsThem)
{
    constexpr int Logged = 40;
    ProgramLog::Options options;
    options.queueLines = 4;
    const ScopedEnvironmentVariable level("KELVARO_LOG", nullptr);
    std::unique_ptr<LogFileLock> held;
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(ProgramLogFilePath()).absolutePath()));
        held = TakeLogFileLock(ProgramLogFilePath());
        ASSERT_TRUE(held);
        log.emplace(QStringLiteral("sample-program"), options);
        for (int n = 0; n < Logged; ++n)
            qCWarning(lcSample).noquote() << u"line-%1"_qs.arg(n, 2, 10, QChar(u'0'));
        held.reset();
    }
    log->flush();
    log.reset();

    const QList<QByteArray> lines = LogLines(ProgramLogFilePath());
    static const QRegularExpression dropped(
        u"warning kelvaro.log: (\\d+) lines were dropped: the log's queue was full or its file "
        "could not be written$"_qs);
    int droppedCount = 0;
    int written = 0;
    int last = -1;
    for (const QByteArray &line : lines) {
        const QRegularExpressionMatch m = dropped.match(QString::fromUtf8(line));
        if (m.hasMatch()) {
            droppedCount += m.captured(1).toInt();
            continue;
        }
        const qsizetype at = line.indexOf("kelvaro.sample: line-");
        ASSERT_GE(at, 0) << line.constData();
        const int n = line.mid(at + 21).toInt();
        EXPECT_GT(n, last) << "in order";
        last = n;
        ++written;
    }
    // At most the batch the writer held while it waited for the lock (up to a queue's worth,
    // taken whenever it woke) and the full queue behind it.
    EXPECT_GE(written, 1);
    EXPECT_LE(written, 2 * 4);
    EXPECT_EQ(written + droppedCount, Logged) << ReadLog(ProgramLogFilePath()).constData();
}

// A program started again by the test below, with KELVARO_LOG_ENDING="<log>;<how>": logs lines,
// then ends as the window's main() ends when workers are still under way (flush, std::_Exit) or
// at the end of main ("return"). Says "logged every line" on stdout once it has logged them.
TEST(ProgramLogEndingProgram, LogsAndEnds)
{
    const QStringList job = qEnvironmentVariable("KELVARO_LOG_ENDING").split(u';');
    if (job.size() != 2)
        GTEST_SKIP() << "started only by EveryLineIsInTheFileWhenTheProgramHasEnded";
    ProgramLog::Options options;
    options.filePath = job[0];
    {
        ProgramLog log(QStringLiteral("ending-program"), options);
        for (int n = 0; n < EndingLines; ++n)
            qCWarning(lcSample).noquote() << u"line-%1"_qs.arg(n);
        std::printf("logged every line\n");
        std::fflush(stdout);
        if (job[1] == u"_Exit") {
            log.flush();
            std::_Exit(0);
        }
    }
}

TEST_F(ProgramLogTest, EveryLineIsInTheFileWhenTheProgramHasEnded)
{
    for (const QString &how : {u"return"_qs, u"_Exit"_qs}) {
        SCOPED_TRACE(how.toStdString());
        const QString path = state.filePath(how + u".log"_qs);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"KELVARO_LOG_ENDING"_qs, path + u';' + how);
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationFilePath(),
                      {u"--gtest_filter=ProgramLogEndingProgram.LogsAndEnds"_qs});
        ASSERT_TRUE(program.waitForFinished(60000));
        const QByteArray output = program.readAll();
        ASSERT_EQ(program.exitCode(), 0) << output.constData();
        ASSERT_TRUE(output.contains("logged every line")) << output.constData();
        const QList<QByteArray> lines = LogLines(path);
        ASSERT_EQ(lines.size(), EndingLines);
        EXPECT_TRUE(
            lines.last().endsWith("kelvaro.sample: line-" + QByteArray::number(EndingLines - 1)));
    }
}

} // namespace
