// kelvaro-scan over a name that is bytes, not text.
#include "ScanTool.h"
#include "support/RawNameFile.h"

#include <algorithm>

namespace {

using namespace scan_tool;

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

} // namespace
