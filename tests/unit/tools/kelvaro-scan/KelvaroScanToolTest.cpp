// Runs the built kelvaro-scan binary: its output and exit status are relied on by support and
// by the benchmark.

#include "ScanTool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace scan_tool;

TEST(KelvaroScanTool, ListsMarkedDocumentsOfEachFolder)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    const QString a10 = write(first, u"a10.pdf"_qs, SampleWithIdentifiers("1", "1"));
    const QString a9 = write(first, u"a9.pdf"_qs, SampleWithIdentifiers("2", "2"));
    SamplePdfRecipe plain;
    plain.fileOpenMarker = false;
    write(first, u"plain.pdf"_qs, plain);
    const QString b = write(second, u"b.pdf"_qs, SampleWithIdentifiers("3", "3"));

    for (const QStringList &jobs :
         {QStringList(), QStringList{u"--jobs"_qs, u"3"_qs}, QStringList{u"--jobs=1"_qs}}) {
        const ScanRun run = scan(jobs + QStringList{first.path(), second.path()});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, shown(a9) + '\n' + shown(a10) + '\n' + shown(b) + '\n');
        EXPECT_TRUE(run.err.isEmpty());
    }

    // A folder that cannot be read is reported with the reason; the others are still listed.
    const struct
    {
        QString folder;
        QByteArray message;
    } unreadable[] = {
        {first.filePath(u"missing"_qs), "kelvaro-scan: cannot read the folder " +
                                            shown(first.filePath(u"missing"_qs)) + ": " +
                                            NoSuchFolderReason() + "\n"},
        {a9, "kelvaro-scan: " + shown(a9) + " is a file, not a folder\n"},
    };
    for (const auto &c : unreadable) {
        const ScanRun run = scan({c.folder, second.path()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, shown(b) + '\n');
        EXPECT_EQ(run.err, c.message);
    }
}

TEST(KelvaroScanTool, PrintsIdentifiersEscaped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = write(dir, u"plain.pdf"_qs, SampleWithIdentifiers("DOC-1", "12_AB_CD"));
    const QString odd = write(dir, u"odd.pdf"_qs, SampleWithIdentifiers("a\\b\tc\rd\ne", "7"));
    const QString terminal =
        write(dir, u"terminal.pdf"_qs, SampleWithIdentifiers("\x01\x7f\x1b]0;t\x07", "8_\x1b[1m"));
    SamplePdfRecipe cp1252 = SampleWithIdentifiers("caf\xE9", "9");
    const QString accented = write(dir, u"accented.pdf"_qs, cp1252);
    const QString none = write(dir, u"none.pdf"_qs, SamplePdfRecipe());

    const ScanRun run = scan({u"--ids"_qs, plain, odd, terminal, accented, none});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray expected = shown(plain) + "\tDOC-1\tQV12_AB_CD\tAB_CD\n" + shown(odd) +
                                "\ta\\\\b\\tc\\rd\\ne\tQV7\t\n" + shown(terminal) +
                                "\t\\x01\\x7f\\x1b]0;t\\x07\tQV8_\\x1b[1m\t\\x1b[1m\n" +
                                shown(accented) + "\tcaf\xC3\xA9\tQV9\t\n" + shown(none) +
                                "\t\t\t\n";
    EXPECT_EQ(run.out, expected);
}

// Large real documents are read to their end: the markers stand behind 2 GiB of zeros.
TEST(KelvaroScanTool, ReadsLargeFilesWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"large.pdf"_qs);
    const QByteArray tail = "/FOPN_foweb/DUID(BIG-1)/SVID(QV5_G-BIG)/";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize((qint64(1) << 31) + 4096)); // sparse: no disk space taken
    ASSERT_TRUE(file.seek(file.size()));
    ASSERT_EQ(file.write(tail), tail.size());
    file.close();

    EXPECT_EQ(scan({dir.path()}).out, shown(path) + "\n");
    EXPECT_EQ(scan({u"--ids"_qs, path}).out, shown(path) + "\tBIG-1\tQV5_G-BIG\tG-BIG\n");
}

TEST(KelvaroScanTool, UnreadableFileIsReportedWithItsReasonAndTheOthersGoOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = write(dir, u"good.pdf"_qs, SampleWithIdentifiers("G", "1"));
    const QString missing = dir.filePath(u"missing.pdf"_qs);
    const QString folder = dir.filePath(u"folder.pdf"_qs);
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString endless =
        write(dir, u"endless.pdf"_qs, SampleWithIdentifiers(QByteArray(100 * 1024, 'x'), "1"));

    const ScanRun run = scan({u"--ids"_qs, missing, good, folder, endless});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, shown(good) + "\tG\tQV1\t\n");
    const QByteArray prefix = "kelvaro-scan: cannot read the identifiers of ";
    EXPECT_EQ(run.err, prefix + shown(missing) + ": " + NoSuchFileReason() + "\n" + prefix +
                           shown(folder) + ": " + FolderAsFileReason() + "\n" + prefix +
                           shown(endless) +
                           ": a read failed, or an identifier is longer than 65536 bytes\n");
}

TEST(KelvaroScanTool, UsageErrors)
{
    const QStringList cases[] = {
        {},
        {u"--ids"_qs},
        {u"--jobs"_qs, u"0"_qs, u"/tmp"_qs},
        {u"--jobs"_qs, u"many"_qs, u"/tmp"_qs},
        {u"--jobs"_qs},
        {u"--bogus"_qs, u"/tmp"_qs},
    };
    for (const QStringList &arguments : cases) {
        const ScanRun run = scan(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
    }
    EXPECT_EQ(scan({u"--help"_qs}).exitCode, 0);
}

} // namespace
