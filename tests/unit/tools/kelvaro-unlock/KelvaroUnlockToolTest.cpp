// Runs the built kelvaro-unlock against a scripted permission server on loopback: the documents
// it finds, the requests on the wire, the lines it prints and its exit status.

#include "KelvaroUnlockTool.h"

#include "SamplePdf.h"
#include "hostinfo/HostInfo.h"
#include "support/ScriptedServer.h"
#include "unit/unlock/ExpectedStatusLines.h"
#include "version/TVersionInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ExpectedStatusLines;
using namespace unlock_tool;

// One folder holds a document named by its GUID, one named by its identifiers, one without a
// document ID and one the server refuses, each in a table row: what goes on the wire for it and
// what is printed. The folder's subfolder and its unmarked file are not the folder's documents.
TEST_F(KelvaroUnlockTool, UnlocksTheFolderAsTheWindowDoes)
{
    const QString diskID = GetVolumeSerial(QStringLiteral("C:\\"), false);
    const QString userID = GetLoginName();
    const QString hostID = GetComputerName();
    ASSERT_FALSE(diskID.isEmpty() || userID.isEmpty() || hostID.isEmpty());

    const struct
    {
        QString name;
        std::optional<QByteArray> documentId;
        QByteArray serviceId;
        QByteArray reply;        // empty: no request is sent
        QString request;         // the request line the server receives
        QStringList statusLines; // after "Now processing document ..."
        QString failure;         // the error page's line, empty on success
        int pauses;              // one second each
    } rows[] = {
        {u"a guid.pdf"_qs,
         "DOC-A",
         "12_GUID-A",
         "RetVal=0&Message=Unlocked",
         u"GET /?Request=Unlock&GUID=GUID-A HTTP/1.1"_qs,
         {Analyzing, FinishedAnalyzing, Communicating, FinishedCommunicating},
         {},
         3},
        {u"b identifiers.pdf"_qs,
         "DOC-B",
         "12",
         "RetVal=10&Message=Unlocked",
         u"GET /?Request=Unlock&DocID=DOC-B&DiskID="_qs + diskID + u"&UserID="_qs + userID +
             u"&HostID="_qs + hostID + u" HTTP/1.1"_qs,
         {Analyzing, FinishedAnalyzing, Collecting, FinishedCollecting, Communicating,
          FinishedCommunicating},
         {},
         4},
        {u"c no document id.pdf"_qs,
         std::nullopt,
         "12_GUID-C",
         {},
         {},
         {Analyzing, u"The document \""_qs + dir.filePath(u"docs/c no document id.pdf"_qs) +
                         u"\" has not been encrypted by Quorvane Foundation"_qs},
         u"No document ID found in the document"_qs,
         1},
        {u"d refused.pdf"_qs,
         "DOC-D",
         "12_GUID-D",
         "RetVal=6&Message=Refused",
         u"GET /?Request=Unlock&GUID=GUID-D HTTP/1.1"_qs,
         {Analyzing, FinishedAnalyzing, Communicating, FinishedCommunicating},
         u"The DRM server was unable to unlock the license for the document    Document ID: "
         u"GUID-D"_qs,
         3},
    };
    QStringList expectedOut;
    QStringList expectedFailures;
    QStringList expectedRequests;
    int pauses = 0;
    for (const auto &row : rows) {
        const QString path = document(u"docs/"_qs + row.name, row.documentId, row.serviceId);
        if (!row.reply.isEmpty()) {
            server.enqueue(ScriptedServer::reply(httpReply(row.reply)));
            expectedRequests.append(row.request);
        }
        expectedOut += u"Now processing document \""_qs + row.name + u'"';
        expectedOut += row.statusLines;
        if (!row.failure.isEmpty())
            expectedFailures += path + u": "_qs + row.failure;
        pauses += row.pauses;
    }
    document(u"docs/sub/e in a subfolder.pdf"_qs, "DOC-E", "12_GUID-E");
    QFile plain(dir.filePath(u"docs/f plain.pdf"_qs));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("%PDF-1.4\n%%EOF\n");
    plain.close();

    const ToolRun result = run({dir.filePath(u"docs"_qs)});

    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_EQ(result.out,
              lines(expectedOut + expectedFailures + QStringList{u"2 unlocked, 2 failed"_qs}));
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    ASSERT_EQ(server.connectionCount(), expectedRequests.size());
    for (int i = 0; i < expectedRequests.size(); ++i)
        EXPECT_EQ(requestLine(i), expectedRequests.at(i));
    // The pauses are real: the server expects that pacing.
    EXPECT_GE(result.elapsedMs, pauses * 1000);
}

// A named file is taken as selected, whatever it is; --quiet leaves only the failures and the
// summary. Names are printed with their control characters escaped.
TEST_F(KelvaroUnlockTool, NamedFileIsTakenAsSelectedAndQuietPrintsOnlyTheOutcome)
{
    const QString notes = dir.filePath(u"notes\x1b[31m\n.txt"_qs);
    QFile file(notes);
    if (!file.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "this file system takes no control characters in names";
    file.write("not a document");
    file.close();

    const ToolRun result = run({u"--quiet"_qs, notes});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, lines({dir.path() + u"/notes\\x1b[31m\\n.txt: No document ID found in "
                                              u"the document"_qs,
                                 u"0 unlocked, 1 failed"_qs}));
    EXPECT_EQ(server.connectionCount(), 0);
}

// A dry run prints the processing page's lines with the request in place of the exchange;
// --quiet leaves only the failures and the summary, as for a real run.
TEST_F(KelvaroUnlockTool, DryRunPrintsTheRequestsAndSendsNothing)
{
    document(u"docs/a.pdf"_qs, "DOC-A", "12_GUID-A");
    const QString noID = document(u"docs/b.pdf"_qs, std::nullopt, "12_GUID-B");
    const QString request = server.address() + u"/?Request=Unlock&GUID=GUID-A"_qs;
    const QStringList outcome = {noID + u": No document ID found in the document"_qs,
                                 u"1 ready to send, 1 failed"_qs};

    const struct
    {
        QStringList options;
        QStringList out;
    } cases[] = {
        {{u"--dry-run"_qs},
         QStringList{u"Now processing document \"a.pdf\""_qs, Analyzing, FinishedAnalyzing, request,
                     u"Now processing document \"b.pdf\""_qs, Analyzing,
                     u"The document \""_qs + noID +
                         u"\" has not been encrypted by Quorvane Foundation"_qs} +
             outcome},
        {{u"--dry-run"_qs, u"--quiet"_qs}, outcome},
        {{u"-q"_qs, u"--dry-run"_qs}, outcome},
    };
    for (const auto &c : cases) {
        const ToolRun result = run(c.options + QStringList{dir.filePath(u"docs"_qs)});
        EXPECT_EQ(result.exitCode, 1) << c.options.join(u' ').toStdString();
        EXPECT_EQ(result.out, lines(c.out)) << c.options.join(u' ').toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

// Status 2 is decided before any request: nothing is sent, also for the documents that exist.
TEST_F(KelvaroUnlockTool, NothingToDoIsStatusTwoWithAClearMessage)
{
    const QString good = document(u"good.pdf"_qs, "DOC-G", "12_GUID-G");
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"empty"_qs)));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"unmarked"_qs)));
    QFile unmarked(dir.filePath(u"unmarked/x.pdf"_qs));
    ASSERT_TRUE(unmarked.open(QIODevice::WriteOnly));
    unmarked.close();
    const QString missing = dir.filePath(u"missing.pdf"_qs);

    const struct
    {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{missing}, u"kelvaro-unlock: no such file or folder: "_qs + missing},
        {{good, missing}, u"kelvaro-unlock: no such file or folder: "_qs + missing},
        {{dir.filePath(u"empty"_qs)}, u"kelvaro-unlock: no document found"_qs},
        {{dir.filePath(u"unmarked"_qs), dir.filePath(u"empty"_qs)},
         u"kelvaro-unlock: no document found"_qs},
        {{}, u"kelvaro-unlock: no PATH given"_qs},
        {{u"--bogus"_qs, good}, u"kelvaro-unlock: unknown option: --bogus"_qs},
    };
    for (const auto &c : cases)
        expectRefused(c.arguments, c.message);
    EXPECT_EQ(server.connectionCount(), 0);
}

// --verbose prints on stderr why a document failed, as the log records it; what is printed on
// stdout and the status stay the same.
TEST_F(KelvaroUnlockTool, VerboseAddsTheReasonsOnStderrAndChangesNothingElse)
{
    const QString path = document(u"docs/refused.pdf"_qs, "DOC-D", "12_GUID-D");
    server.setDefaultScript(
        ScriptedServer::reply("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n"));
    const QString reasons[] = {
        u"kelvaro.transport: the reply from 127.0.0.1:"_qs + QString::number(server.port()) +
            u" was refused after 55 bytes - the server answered with status 503 Service "
            "Unavailable"_qs,
        u"kelvaro.unlock: \"refused.pdf\" - no reply from the permission server"_qs,
        u"kelvaro.unlock: \"refused.pdf\" was not unlocked: result code 5"_qs,
    };

    const ToolRun plain = run({path}, dir.filePath(u"plain"_qs));
    const ToolRun verbose = run({u"--verbose"_qs, path}, dir.filePath(u"verbose"_qs));
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_EQ(verbose.exitCode, plain.exitCode);
    EXPECT_EQ(verbose.out, plain.out);
    EXPECT_FALSE(plain.err.contains(u"kelvaro."_qs)) << plain.err.toStdString();
    for (const QString &reason : reasons) {
        EXPECT_TRUE(verbose.err.contains(u"kelvaro-unlock: "_qs + reason))
            << verbose.err.toStdString();
        for (const QString &state : {u"plain"_qs, u"verbose"_qs}) {
            QFile log(dir.filePath(state + u"/Quorvane/Relicor/kelvaro.log"_qs));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << state.toStdString();
            const QString text = QString::fromUtf8(log.readAll());
            EXPECT_TRUE(text.contains(u"] warning "_qs + reason)) << text.toStdString();
        }
    }
}

// A name with control characters in it reaches neither the terminal of --verbose nor the log as
// it is: ESC, the C1 CSI and a line break are escaped in both.
TEST_F(KelvaroUnlockTool, VerboseAndTheLogEscapeControlCharacters)
{
    const QString name = u"red\x1b[31m\x9b"
                         u"1m\nnext.pdf"_qs;
    const QString path = dir.filePath(u"docs/"_qs + name);
    {
        QFile probe(path);
        if (!QDir().mkpath(dir.filePath(u"docs"_qs)) || !probe.open(QIODevice::WriteOnly))
            GTEST_SKIP() << "this file system takes no control characters in names";
    }
    document(u"docs/"_qs + name, "DOC-E", "12_GUID-E");
    server.setDefaultScript(
        ScriptedServer::reply("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n"));
    const ToolRun verbose = run({u"--verbose"_qs, path}, dir.filePath(u"state"_qs));
    EXPECT_EQ(verbose.exitCode, 1);
    const QString escaped = u"\"red\\x1b[31m\\u009b1m\\nnext.pdf\" was not unlocked"_qs;
    EXPECT_TRUE(verbose.err.contains(escaped)) << verbose.err.toStdString();
    QFile log(dir.filePath(u"state/Quorvane/Relicor/kelvaro.log"_qs));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(escaped)) << text.toStdString();
    for (const QString &output : {verbose.err, text}) {
        for (const QChar c : output) {
            const char16_t u = c.unicode();
            EXPECT_FALSE((u < 0x20 && u != u'\n') || (u >= 0x7f && u <= 0x9f))
                << "raw control " << int(u) << " in:\n"
                << output.toStdString();
        }
    }
}

TEST_F(KelvaroUnlockTool, HelpAndVersion)
{
    const ToolRun help = run({u"--help"_qs});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(u"Usage: kelvaro-unlock [OPTION]... PATH...\n"_qs));
    // The promise the status-2 cases above keep.
    EXPECT_TRUE(help.out.simplified().contains(
        u"2 on a usage error, a PATH that does not exist or cannot be read"_qs));

    TVersionInfo record;
    record.GetVersionInfo(QStringLiteral(KELVARO_UNLOCK_BINARY));
    ASSERT_FALSE(record.FileVersion().isEmpty());
    const ToolRun version = run({u"--version"_qs});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, u"kelvaro-unlock (Kelvaro) "_qs + record.FileVersion() + u'\n');
    EXPECT_EQ(server.connectionCount(), 0);
}

} // namespace
