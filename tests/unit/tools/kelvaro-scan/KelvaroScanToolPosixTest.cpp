// kelvaro-scan over names only a POSIX file system holds: control characters, and bytes that
// are not text.
#include "ScanTool.h"
#include "support/RawNameFile.h"

#include <algorithm>

QByteArray scan_tool::NoSuchFolderReason()
{
    return "No such file or directory";
}

QByteArray scan_tool::NoSuchFileReason()
{
    return "No such file or directory";
}

QByteArray scan_tool::FolderAsFileReason()
{
    return "Is a directory";
}

namespace {

using namespace scan_tool;

TEST(KelvaroScanTool, PrintsNamesEscaped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString odd = write(dir, u"we\tird.pdf"_qs, SampleWithIdentifiers("a\\b\tc\rd\ne", "7"));
    const QString terminal = write(dir, u"\x1b[2Jclear.pdf"_qs,
                                   SampleWithIdentifiers("\x01\x7f\x1b]0;t\x07", "8_\x1b[1m"));

    const ScanRun run = scan({u"--ids"_qs, odd, terminal});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray folder = dir.path().toUtf8();
    const QByteArray expected =
        folder + "/we\\tird.pdf\ta\\\\b\\tc\\rd\\ne\tQV7\t\n" + folder +
        "/\\x1b[2Jclear.pdf\t\\x01\\x7f\\x1b]0;t\\x07\tQV8_\\x1b[1m\t\\x1b[1m\n";
    EXPECT_EQ(run.out, expected);
}

// In the listing too, a name holding a line break stays one line and no control character
// reaches the terminal.
TEST(KelvaroScanTool, ListingEscapesControlCharacters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write(dir, u"two\nlines.pdf"_qs, SampleWithIdentifiers("1", "1"));
    write(dir, u"bell\x07 and \\.pdf"_qs, SampleWithIdentifiers("2", "2"));
    const ScanRun run = scan({dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray folder = dir.path().toUtf8();
    EXPECT_EQ(run.out, folder + "/bell\\x07 and \\\\.pdf\n" + folder + "/two\\nlines.pdf\n");
}

// A Latin-1 name from an old disk ("Årsrapport" with "Å" as the byte 0xC5) beside a UTF-8 one:
// listed with the byte escaped, and its identifiers read when it is named by its bytes.
TEST(KelvaroScanTool, NameThatIsNotUtf8IsListedEscapedAndReadByItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString budget = write(dir, u"Budget.pdf"_qs, SampleWithIdentifiers("DOC-B", "SV_G-B"));
    const RawNameFile latin1(dir.path(), "\xC5rsrapport.pdf",
                             MakeSamplePdf(SampleWithIdentifiers("DOC-A", "SV_G-A")));
    ASSERT_TRUE(latin1.isMade());
    const QByteArray shown = QFile::encodeName(dir.path()) + "/\\xc5rsrapport.pdf";

    const ScanRun listing = scan({dir.path()});
    EXPECT_EQ(listing.exitCode, 0) << listing.err.toStdString();
    QList<QByteArray> listed = listing.out.split('\n');
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (QList<QByteArray>{QByteArray(), budget.toUtf8(), shown}));

    QProcess process;
    process.start(u"/bin/sh"_qs,
                  latin1.shellArguments(QStringLiteral(KELVARO_SCAN_BINARY), {u"--ids"_qs}));
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError(), QByteArray());
    const QByteArray ids = process.readAllStandardOutput();
    EXPECT_TRUE(ids.startsWith(shown + '\t')) << ids.toStdString();
    EXPECT_TRUE(ids.endsWith("\tG-A\n")) << ids.toStdString();
}

// The tool speaks the language the locale variables name; the paths it prints and its statuses
// stay the same.
TEST(KelvaroScanTool, SpeaksTheLanguageOfTheLocaleVariables)
{
    const struct
    {
        QHash<QString, QString> variables;
        QByteArray refusal;
        QByteArray usage;
    } cases[] = {
        {{},
         "kelvaro-scan: unknown option: --bogus\nTry 'kelvaro-scan --help'.\n",
         "Usage: kelvaro-scan [--jobs N] DIR...\n"},
        {{{u"LANG"_qs, u"da_DK.UTF-8"_qs}},
         "kelvaro-scan: ukendt tilvalg: --bogus\nPr\xc3\xb8v 'kelvaro-scan --help'.\n",
         "Brug: kelvaro-scan [--jobs N] DIR...\n"},
        {{{u"LC_ALL"_qs, u"C"_qs}, {u"LANG"_qs, u"da_DK.UTF-8"_qs}},
         "kelvaro-scan: unknown option: --bogus\nTry 'kelvaro-scan --help'.\n",
         "Usage: kelvaro-scan [--jobs N] DIR...\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString document =
        write(dir, u"report.pdf"_qs, SampleWithIdentifiers("DOC-A", "12_GUID-A"));
    for (const auto &c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            environment.remove(QString::fromLatin1(variable));
        for (auto it = c.variables.cbegin(); it != c.variables.cend(); ++it)
            environment.insert(it.key(), it.value());
        const ScanRun refused = scan({u"--bogus"_qs}, environment);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.err, c.refusal);
        const ScanRun help = scan({u"--help"_qs}, environment);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith(c.usage)) << help.out.constData();
        const ScanRun listed = scan({dir.path()}, environment);
        EXPECT_EQ(listed.exitCode, 0);
        EXPECT_EQ(listed.out, shown(document) + '\n');
    }
}

} // namespace
