// kelvaro-unlock over what only a POSIX file system makes: names that are bytes, FIFOs and
// permission bits.
#include "KelvaroUnlockTool.h"

#include "support/RawNameFile.h"
#include "support/UnprivilegedAccount.h"
#include "unit/unlock/ExpectedStatusLines.h"

#include <QScopeGuard>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace ExpectedStatusLines;
using namespace unlock_tool;

// A path that exists but cannot be read is refused before any request: a FIFO is never opened,
// and a file without read permission (which root reads all the same: the case runs as another
// account then).
TEST_F(KelvaroUnlockTool, UnreadablePathIsStatusTwo)
{
    KELVARO_RUN_AS_UNPRIVILEGED_ACCOUNT({QStringLiteral(KELVARO_UNLOCK_BINARY)});
    const QString good = document(u"good.pdf"_qs, "DOC-G", "12_GUID-G");
    const QString fifo = dir.filePath(u"pipe.pdf"_qs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    expectRefused({good, fifo}, u"kelvaro-unlock: cannot read the file "_qs + fifo + u": "_qs);
    expectRefused({u"--dry-run"_qs, fifo, good},
                  u"kelvaro-unlock: cannot read the file "_qs + fifo);

    const QString locked = document(u"locked.pdf"_qs, "DOC-L", "12_GUID-L");
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    ASSERT_NE(::access(QFile::encodeName(locked).constData(), R_OK), 0);
    expectRefused({locked, good},
                  u"kelvaro-unlock: cannot read the file "_qs + locked + u": Permission denied"_qs);
    EXPECT_EQ(server.connectionCount(), 0);
}

// A Latin-1 name from an old disk ("Årsrapport" with "Å" as the byte 0xC5) beside a UTF-8 one:
// found in the folder and opened, also when named on the command line by its bytes, and printed
// with the byte escaped.
TEST_F(KelvaroUnlockTool, NameThatIsNotUtf8IsUnlockedLikeAnyOther)
{
    document(u"docs/Budget.pdf"_qs, "DOC-B", "12_GUID-B");
    const RawNameFile latin1(dir.filePath(u"docs"_qs), "\xC5rsrapport.pdf",
                             MakeSamplePdf(SampleWithIdentifiers("DOC-A", "12_GUID-A")));
    ASSERT_TRUE(latin1.isMade());

    // The folder: both documents, in name order.
    for (int i = 0; i < 2; ++i)
        server.enqueue(ScriptedServer::reply(httpReply("RetVal=0&Message=Unlocked")));
    const ToolRun folder = run({dir.filePath(u"docs"_qs)});
    EXPECT_EQ(folder.exitCode, 0) << folder.err.toStdString();
    EXPECT_TRUE(folder.out.contains(u"Now processing document \"\\xc5rsrapport.pdf\"\n"_qs))
        << folder.out.toStdString();
    EXPECT_TRUE(folder.out.endsWith(u"2 unlocked, 0 failed\n"_qs)) << folder.out.toStdString();
    ASSERT_EQ(server.connectionCount(), 2);
    QStringList requests{requestLine(0), requestLine(1)};
    requests.sort();
    EXPECT_EQ(requests, (QStringList{u"GET /?Request=Unlock&GUID=GUID-A HTTP/1.1"_qs,
                                     u"GET /?Request=Unlock&GUID=GUID-B HTTP/1.1"_qs}));

    // Named on the command line by its bytes; a dry run shows it is read, and where.
    const ToolRun named =
        runProgram(u"/bin/sh"_qs,
                   latin1.shellArguments(QStringLiteral(KELVARO_UNLOCK_BINARY), {u"--dry-run"_qs}));
    EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();
    EXPECT_EQ(named.out,
              lines({u"Now processing document \"\\xc5rsrapport.pdf\""_qs, Analyzing,
                     FinishedAnalyzing, server.address() + u"/?Request=Unlock&GUID=GUID-A"_qs,
                     u"1 ready to send, 0 failed"_qs}));
    EXPECT_TRUE(named.err.isEmpty()) << named.err.toStdString();
    EXPECT_EQ(server.connectionCount(), 2);
}

// From a working folder whose own name is not UTF-8, a document named relative and a folder named
// relative, both with names that are not UTF-8 either, are read by their bytes ("cd d\xE9 &&
// kelvaro-unlock r\xE9.pdf s\xE9/").
TEST_F(KelvaroUnlockTool, RelativeNamesFromAWorkingFolderThatIsNotUtf8AreReadByTheirBytes)
{
    const QByteArray base = QFile::encodeName(dir.path());
    const auto removeFolders = qScopeGuard([&] {
        ::rmdir(QByteArray(base + "/d\xE9/s\xE9").constData());
        ::rmdir(QByteArray(base + "/d\xE9").constData());
    });
    ASSERT_EQ(::mkdir(QByteArray(base + "/d\xE9").constData(), 0700), 0);
    ASSERT_EQ(::mkdir(QByteArray(base + "/d\xE9/s\xE9").constData(), 0700), 0);
    const RawNameFile named(dir.path(), "d\xE9/r\xE9.pdf",
                            MakeSamplePdf(SampleWithIdentifiers("DOC-R", "12_GUID-R")));
    const RawNameFile inFolder(dir.path(), "d\xE9/s\xE9/f\xE9.pdf",
                               MakeSamplePdf(SampleWithIdentifiers("DOC-F", "12_GUID-F")));
    ASSERT_TRUE(named.isMade() && inFolder.isMade());

    const QString script =
        QStringLiteral("cd \"$(printf '%1')\" && exec \"$0\" --dry-run "
                       "\"$(printf '%2')\" \"$(printf '%3')/\"")
            .arg(RawNameFile::PrintfFormat(base + "/d\xE9"), RawNameFile::PrintfFormat("r\xE9.pdf"),
                 RawNameFile::PrintfFormat("s\xE9"));
    const ToolRun run =
        runProgram(u"/bin/sh"_qs, {u"-c"_qs, script, QStringLiteral(KELVARO_UNLOCK_BINARY)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              lines({u"Now processing document \"r\\xe9.pdf\""_qs, Analyzing, FinishedAnalyzing,
                     server.address() + u"/?Request=Unlock&GUID=GUID-R"_qs,
                     u"Now processing document \"f\\xe9.pdf\""_qs, Analyzing, FinishedAnalyzing,
                     server.address() + u"/?Request=Unlock&GUID=GUID-F"_qs,
                     u"2 ready to send, 0 failed"_qs}));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(server.connectionCount(), 0);
}

// The tool speaks the language the locale variables name, Danish or English; what it sends and
// its exit statuses stay the same.
TEST_F(KelvaroUnlockTool, SpeaksTheLanguageOfTheLocaleVariables)
{
    const QString path = document(u"report.pdf"_qs, "DOC-A", "12_GUID-A");
    const struct
    {
        QHash<QString, QString> variables;
        bool danish;
    } cases[] = {
        {{}, false},
        {{{u"LANG"_qs, u"da_DK.UTF-8"_qs}}, true},
        {{{u"LANG"_qs, u"de_DE.UTF-8"_qs}}, false},
        {{{u"LC_ALL"_qs, u"C"_qs}, {u"LANG"_qs, u"da_DK.UTF-8"_qs}}, false},
        {{{u"LC_ALL"_qs, u"C"_qs}, {u"LANGUAGE"_qs, u"da"_qs}}, false},
        {{{u"LC_MESSAGES"_qs, u"da_DK.UTF-8"_qs}, {u"LANG"_qs, u"en_US.UTF-8"_qs}}, true},
        {{{u"LANGUAGE"_qs, u"da:en"_qs}, {u"LANG"_qs, u"en_US.UTF-8"_qs}}, true},
    };
    int connection = 0;
    for (const auto &c : cases) {
        localeVariables = c.variables;
        QString described;
        for (auto it = c.variables.cbegin(); it != c.variables.cend(); ++it)
            described += it.key() + u'=' + it.value() + u' ';
        SCOPED_TRACE(described.toStdString());

        server.enqueue(ScriptedServer::reply(httpReply("RetVal=0&Message=Unlocked")));
        const ToolRun result = run({path});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        ASSERT_TRUE(server.waitForRequests(connection + 1, 5000));
        EXPECT_EQ(requestLine(connection++), u"GET /?Request=Unlock&GUID=GUID-A HTTP/1.1"_qs);
        const QStringList expected =
            c.danish ? QStringList{u"Dokumentet \"report.pdf\" behandles nu"_qs,
                                   u"Dokumentet analyseres...."_qs,
                                   u"Analysen af dokumentet er færdig."_qs,
                                   u"Kommunikerer med tilladelsesserveren hos Quorvane "
                                   u"Foundation...."_qs,
                                   u"Kommunikationen med tilladelsesserveren hos Quorvane "
                                   u"Foundation er afsluttet...."_qs,
                                   u"1 låst op, 0 mislykkedes"_qs}
                     : QStringList{u"Now processing document \"report.pdf\""_qs,
                                   Analyzing,
                                   FinishedAnalyzing,
                                   Communicating,
                                   FinishedCommunicating,
                                   u"1 unlocked, 0 failed"_qs};
        EXPECT_EQ(result.out, lines(expected));

        const ToolRun refused = run({u"--bogus"_qs});
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.err, c.danish ? u"kelvaro-unlock: ukendt tilvalg: --bogus\n"
                                          u"Prøv 'kelvaro-unlock --help'.\n"_qs
                                        : u"kelvaro-unlock: unknown option: --bogus\n"
                                          u"Try 'kelvaro-unlock --help'.\n"_qs);
        const ToolRun help = run({u"--help"_qs});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith(c.danish
                                            ? u"Brug: kelvaro-unlock [TILVALG]... PATH...\n"_qs
                                            : u"Usage: kelvaro-unlock [OPTION]... PATH...\n"_qs))
            << help.out.toStdString();
        // The options the help names are the same in both languages.
        for (const char *option : {"--dry-run", "--quiet", "--verbose", "--help", "--version"})
            EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    }
}

} // namespace
