// The bounded log file: rotation, its bound, several writers at once, and a log that cannot be
// written.
#include "LogReading.h"

#include "logging/LogFile.h"
#include "logging/LogFileLock.h"
#include "support/Gate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

QByteArray numberedLine(int writer, int n)
{
    // 60 bytes and its newline, whatever the numbers.
    QByteArray line = "writer-" + QByteArray::number(writer) + " line-" +
                      QByteArray::number(n).rightJustified(5, '0') + ' ';
    return line.leftJustified(60, 'x');
}

class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state/Quorvane/Relicor/kelvaro.log"));
};

TEST_F(LogFileTest, AFullLogIsSetAsideOnceAndBothFilesStayWithinTheBound)
{
    LogFile log(path, 1000);
    for (int n = 0; n < 100; ++n)
        ASSERT_TRUE(log.append(numberedLine(0, n))) << n;

    EXPECT_LE(QFileInfo(path).size(), 1000);
    EXPECT_LE(QFileInfo(log.olderFilePath()).size(), 1000);
    // Nothing is lost at the last rotation: the older file ends just before the log begins,
    // and the log ends with the last line written.
    const QList<QByteArray> older = LogLines(log.olderFilePath());
    const QList<QByteArray> newer = LogLines(path);
    ASSERT_FALSE(older.isEmpty());
    ASSERT_FALSE(newer.isEmpty());
    EXPECT_EQ(newer.last(), numberedLine(0, 99));
    const int firstNewer = newer.first().mid(14, 5).toInt();
    EXPECT_EQ(older.last(), numberedLine(0, firstNewer - 1));
    // 16 lines of 61 bytes fit in 1000: the older file is full, the log holds the rest.
    EXPECT_EQ(older.size(), 16);
    EXPECT_EQ(newer.size(), 100 % 16);
    // One older file only, and no lock left behind.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
              (QStringList{u"kelvaro.log"_qs, u"kelvaro.log.1"_qs}));
}

TEST_F(LogFileTest, ALineLongerThanTheBoundIsCutToIt)
{
    LogFile log(path, 100);
    ASSERT_TRUE(log.append(QByteArray(500, 'a')));
    EXPECT_EQ(QFileInfo(path).size(), 100);
    ASSERT_TRUE(log.append("short"));
    EXPECT_EQ(ReadLog(path), "short\n");
    EXPECT_EQ(ReadLog(log.olderFilePath()), QByteArray(99, 'a') + '\n');
}

TEST_F(LogFileTest, TheFileIsForItsOwnerOnly)
{
    LogFile log(path, 1000);
    ASSERT_TRUE(log.append("one"));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(LogFileTest, ALogThatCannotBeWrittenSaysSoAndLeavesNothing)
{
    // Where the log's folder should be stands a file.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    LogFile log(blocker + QStringLiteral("/Relicor/kelvaro.log"), 1000);
    EXPECT_FALSE(log.append("lost"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"blocker"_qs});
}

// Writers that start at one moment make the log's folders at that moment, whichever of them
// makes which: every first line arrives.
TEST_F(LogFileTest, WritersStartingTogetherAllMakeTheFolder)
{
    constexpr int Writers = 6;
    for (int round = 0; round < 10; ++round) {
        const QString log = dir.filePath(u"round-%1/Quorvane/Relicor/kelvaro.log"_qs.arg(round));
        Gate start;
        std::atomic<int> written{0};
        std::vector<std::thread> threads;
        for (int w = 0; w < Writers; ++w)
            threads.emplace_back([&, w] {
                start.wait();
                if (LogFile(log, 1000).append(numberedLine(w, 0)))
                    ++written;
            });
        start.release();
        for (std::thread &t : threads)
            t.join();
        EXPECT_EQ(written, Writers) << "round " << round;
        EXPECT_EQ(LogLines(log).size(), Writers) << "round " << round;
    }
}

constexpr int WriterLines = 150;
constexpr char HeldTheLock[] = "held the lock";

// One writer, run as a program of its own by the test below: this test program started again
// with KELVARO_LOG_WRITER="<log>;<writer>;<bound>". Skipped in a test run.
TEST(LogFileWriterProgram, WritesItsLines)
{
    const QStringList job = qEnvironmentVariable("KELVARO_LOG_WRITER").split(u';');
    if (job.size() != 3)
        GTEST_SKIP() << "started only by WritersAtTheSameTimeNeitherMixNorLoseLines";
    LogFile log(job[0], job[2].toLongLong());
    for (int n = 0; n < WriterLines; ++n)
        ASSERT_TRUE(log.append(numberedLine(job[1].toInt(), n))) << n;
}

// A writer that holds the log's lock, run as a program of its own by the tests below: this test
// program started again with KELVARO_LOG_LOCK_HOLDER="<log>;<how>". It says "held the lock" on
// stdout once it holds it; then it ends holding it ("end"), or keeps it until its stdin closes
// ("keep"). Skipped in a test run.
TEST(LogFileLockHolderProgram, HoldsTheLock)
{
    const QStringList job = qEnvironmentVariable("KELVARO_LOG_LOCK_HOLDER").split(u';');
    if (job.size() != 2)
        GTEST_SKIP() << "started only by the tests of the lock's holder";
    const QString log = job[0];
    ASSERT_TRUE(QDir().mkpath(QFileInfo(log).absolutePath()));
    std::unique_ptr<LogFileLock> lock = TakeLogFileLock(log);
    ASSERT_TRUE(lock);
    std::printf("%s\n", HeldTheLock);
    std::fflush(stdout);
    if (job[1] == u"keep") {
        // Until the test closes the pipe.
        char c;
        while (std::fread(&c, 1, 1, stdin) == 1) {
        }
        return;
    }
    (void)lock.release(); // never let go: the program ends holding it
    std::_Exit(0);
}

// Starts the holder above for the log at path; it holds the lock once this returns true.
bool startLockHolder(QProcess &holder, const QString &path, const QString &how)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"KELVARO_LOG_LOCK_HOLDER"_qs, path + u';' + how);
    holder.setProcessEnvironment(environment);
    holder.start(QCoreApplication::applicationFilePath(),
                 {u"--gtest_filter=LogFileLockHolderProgram.HoldsTheLock"_qs});
    QByteArray said;
    while (!said.contains(HeldTheLock) && holder.waitForReadyRead(60000))
        said += holder.readAllStandardOutput();
    EXPECT_TRUE(said.contains(HeldTheLock)) << said.constData();
    return said.contains(HeldTheLock);
}

TEST_F(LogFileTest, AWriterThatEndedHoldingTheLockKeepsNoOneOut)
{
    QProcess holder;
    ASSERT_TRUE(startLockHolder(holder, path, u"end"_qs));
    // It ends right after saying so, possibly while its words were being read (then waiting
    // for its end returns false at once).
    ASSERT_TRUE(holder.state() == QProcess::NotRunning || holder.waitForFinished(60000));
    ASSERT_EQ(holder.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(holder.exitCode(), 0) << holder.readAll().constData();

    LogFile log(path, 1000);
    EXPECT_TRUE(log.append("after"));
    EXPECT_EQ(ReadLog(path), "after\n");
    EXPECT_FALSE(QFileInfo::exists(path + u".lock"_qs));
}

// A writer held up for longer than a write takes keeps its lock however old the lock is: the next
// writer gives up instead of writing at the end the first one is writing to.
TEST_F(LogFileTest, ALockWhoseHolderStillRunsIsNotBrokenByItsAge)
{
    QProcess holder;
    ASSERT_TRUE(startLockHolder(holder, path, u"keep"_qs));
    const QString lockPath = path + u".lock"_qs;
    QFile lockFile(lockPath);
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    lockFile.close();

    LogFile log(path, 1000);
    EXPECT_FALSE(log.append("while held"));
    EXPECT_TRUE(QFileInfo::exists(lockPath));
    EXPECT_EQ(ReadLog(path), QByteArray());

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_EQ(holder.exitCode(), 0) << holder.readAll().constData();
    EXPECT_TRUE(log.append("after"));
    EXPECT_EQ(ReadLog(path), "after\n");
}

// A line cut to the bound ends before a character the bound would split.
TEST_F(LogFileTest, ALongLineIsCutAtACharacterBoundary)
{
    for (const qint64 bound : {100, 101, 102}) {
        SCOPED_TRACE(bound);
        QFile::remove(path);
        LogFile log(path, bound);
        // Two bytes each: the cut falls inside one for one of the bounds, whatever they are.
        ASSERT_TRUE(log.append(QString(300, QChar(0xE9)).toUtf8()));
        const QByteArray text = ReadLog(path);
        ASSERT_TRUE(text.endsWith('\n'));
        const QByteArray line = text.chopped(1);
        EXPECT_LE(text.size(), bound);
        EXPECT_GE(line.size(), bound - 3);
        EXPECT_EQ(line, QString(line.size() / 2, QChar(0xE9)).toUtf8());
    }
}

// Writers of their own, as the window and a tool are (programs), and the threads of one
// program: every line arrives whole and in its writer's order, and with a small bound both
// files stay within it.
TEST_F(LogFileTest, WritersAtTheSameTimeNeitherMixNorLoseLines)
{
    constexpr int Writers = 3;
    const struct
    {
        bool programs;
        qint64 bound;
        bool everyLineKept;
    } cases[] = {{true, 1024 * 1024, true},
                 {true, 2000, false},
                 {false, 1024 * 1024, true},
                 {false, 2000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.programs ? "programs" : "threads") << ", bound " << c.bound);
        QDir(dir.filePath(QStringLiteral("state"))).removeRecursively();
        if (c.programs) {
            std::vector<std::unique_ptr<QProcess>> writers;
            for (int w = 0; w < Writers; ++w) {
                auto writer = std::make_unique<QProcess>();
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(u"KELVARO_LOG_WRITER"_qs, path + u';' + QString::number(w) +
                                                                 u';' + QString::number(c.bound));
                writer->setProcessEnvironment(environment);
                writer->start(QCoreApplication::applicationFilePath(),
                              {u"--gtest_filter=LogFileWriterProgram.WritesItsLines"_qs});
                writers.push_back(std::move(writer));
            }
            for (const auto &writer : writers) {
                ASSERT_TRUE(writer->waitForFinished(60000));
                EXPECT_EQ(writer->exitCode(), 0) << writer->readAll().constData();
            }
        } else {
            std::vector<std::thread> threads;
            for (int w = 0; w < Writers; ++w)
                threads.emplace_back([&, w] {
                    LogFile log(path, c.bound);
                    for (int n = 0; n < WriterLines; ++n)
                        log.append(numberedLine(w, n));
                });
            for (std::thread &t : threads)
                t.join();
        }

        const LogFile log(path, c.bound);
        const QList<QByteArray> lines = LogLines(log.olderFilePath()) + LogLines(path);
        static const QRegularExpression whole(u"^writer-(\\d) line-(\\d{5}) x+$"_qs);
        int last[Writers] = {-1, -1, -1};
        for (const QByteArray &line : lines) {
            const QRegularExpressionMatch m = whole.match(QString::fromLatin1(line));
            ASSERT_TRUE(m.hasMatch() && line.size() == 60) << line.constData();
            const int w = m.captured(1).toInt();
            const int n = m.captured(2).toInt();
            EXPECT_GT(n, last[w]) << line.constData();
            last[w] = n;
        }
        if (c.everyLineKept) {
            EXPECT_EQ(lines.size(), Writers * WriterLines);
            for (int w = 0; w < Writers; ++w)
                EXPECT_EQ(last[w], WriterLines - 1) << "the last line of writer " << w;
        } else {
            EXPECT_LE(QFileInfo(path).size(), c.bound);
            EXPECT_LE(QFileInfo(log.olderFilePath()).size(), c.bound);
            // The last line written of all is one writer's last.
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines.last().mid(9, 11), "line-00149 ");
        }
        EXPECT_FALSE(QFileInfo::exists(path + u".lock"_qs));
    }
}

} // namespace
