// Runs the built kelvaro-scan binary: its output and exit status are relied on by support and
// by the benchmark.

#include "SamplePdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// exitCode stays -1 when the binary never started, timed out or crashed, so such a run fails every
// exit-code check.
struct ScanRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the binary whose path is fixed at build time, waits up to 30 seconds, and reads both
// streams only after it has exited.
ScanRun scan(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(KELVARO_SCAN_BINARY), arguments);
    ScanRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Returns the absolute path, which is the form the tool prints; a failed write is recorded, but
// the test goes on.
QString write(const QTemporaryDir &dir, const QString &name, const SamplePdfSpec &spec)
{
    const QString path = QDir(dir.path()).absoluteFilePath(name);
    EXPECT_TRUE(WriteSamplePdf(path, spec));
    return path;
}

SamplePdfSpec marked(const QByteArray &documentId, const QByteArray &serviceId)
{
    SamplePdfSpec spec;
    spec.documentId = documentId;
    spec.serviceId = serviceId;
    return spec;
}

// The expected order puts a9 before a10, so numbers in names are compared by value. Folders come
// in argument order, and plain.pdf, which lacks the marker, is left out. The same output is
// required with default jobs, --jobs 3 and --jobs=1.
TEST(KelvaroScanTool, ListsMarkedDocumentsOfEachFolder)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    const QString a10 = write(first, u"a10.pdf"_qs, marked("1", "1"));
    const QString a9 = write(first, u"a9.pdf"_qs, marked("2", "2"));
    SamplePdfSpec plain;
    plain.fileOpenMarker = false;
    write(first, u"plain.pdf"_qs, plain);
    const QString b = write(second, u"b.pdf"_qs, marked("3", "3"));

    for (const QStringList &jobs :
         {QStringList(), QStringList{u"--jobs"_qs, u"3"_qs}, QStringList{u"--jobs=1"_qs}}) {
        const ScanRun run = scan(jobs + QStringList{first.path(), second.path()});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, (a9 + u'\n' + a10 + u'\n' + b + u'\n').toUtf8());
        EXPECT_TRUE(run.err.isEmpty());
    }

    // A folder that cannot be read is reported; the others are still listed.
    const ScanRun run = scan({first.filePath(u"missing"_qs), second.path()});
    // Exit status 1 marks input that failed while the rest was still listed; usage errors give 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, (b + u'\n').toUtf8());
    EXPECT_TRUE(run.err.contains("missing"));
}

TEST(KelvaroScanTool, PrintsIdentifiersEscaped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = write(dir, u"plain.pdf"_qs, marked("DOC-1", "12_AB_CD"));
    const QString odd = write(dir, u"we\tird.pdf"_qs, marked("a\\b\tc\rd\ne", "7"));
    SamplePdfSpec cp1252 = marked("caf\xE9", "9");
    const QString accented = write(dir, u"accented.pdf"_qs, cp1252);
    const QString none = write(dir, u"none.pdf"_qs, SamplePdfSpec());

    const ScanRun run = scan({u"--ids"_qs, plain, odd, accented, none});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    // Each line holds, tab-separated, the path, the document id, the service id with a QV prefix,
    // and a fourth field. Backslashes and control characters in the path and id are escaped, so
    // tabs and newlines only separate fields. The id byte E9 from the Windows-1252 sample comes
    // out as UTF-8.
    const QByteArray expected = plain.toUtf8() + "\tDOC-1\tQV12_AB_CD\tAB_CD\n" +
                                QDir(dir.path()).absoluteFilePath(u"we\\tird.pdf"_qs).toUtf8() +
                                "\ta\\\\b\\tc\\rd\\ne\tQV7\t\n" + accented.toUtf8() +
                                "\tcaf\xC3\xA9\tQV9\t\n" + none.toUtf8() + "\t\t\t\n";
    EXPECT_EQ(run.out, expected);
}

TEST(KelvaroScanTool, UnreadableFileIsReportedAndTheOthersGoOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = write(dir, u"good.pdf"_qs, marked("G", "1"));
    const ScanRun run = scan({u"--ids"_qs, dir.filePath(u"missing.pdf"_qs), good});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, good.toUtf8() + "\tG\tQV1\t\n");
    EXPECT_TRUE(run.err.contains("missing.pdf"));
}

TEST(KelvaroScanTool, UsageErrors)
{
    // Each bad command line exits 2, prints nothing to stdout and explains on stderr; --jobs needs
    // a positive number.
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
