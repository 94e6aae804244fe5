// The sample-document maker: other tests build on its documents being valid PDF with exactly the
// markers asked for.

#include "SamplePdf.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every in-use xref entry points at "N 0 obj", startxref points at the xref table, and the
// trailer's /Size matches the table.
void expectConsistentXref(const QByteArray &pdf)
{
    ASSERT_TRUE(pdf.startsWith("%PDF-1.4\n"));
    ASSERT_TRUE(pdf.endsWith("%%EOF\n"));
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    ASSERT_GE(startxref, 0);
    const qsizetype xrefAt = pdf.mid(startxref + 10).split('\n').first().toLongLong();
    ASSERT_TRUE(pdf.mid(xrefAt).startsWith("xref\n0 "));
    const QList<QByteArray> lines = pdf.mid(xrefAt).split('\n');
    const int count = lines.at(1).split(' ').at(1).toInt();
    ASSERT_TRUE(pdf.contains("/Size " + QByteArray::number(count) + " "));
    EXPECT_EQ(lines.at(2), "0000000000 65535 f ");
    for (int object = 1; object < count; ++object) {
        const QByteArray entry = lines.at(2 + object);
        ASSERT_EQ(entry.size(), 19); // 20 bytes with the line feed
        const qint64 offset = entry.left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(object) + " 0 obj\n"))
            << "object " << object;
    }
}

TEST(SamplePdf, MarkersAsAsked)
{
    SamplePdfRecipe recipe;
    recipe.documentId = "ABC123";
    recipe.serviceId = "12_AB_CD";
    const QByteArray pdf = MakeSamplePdf(recipe);
    expectConsistentXref(pdf);
    EXPECT_TRUE(pdf.contains("/FOPN_foweb/DUID(ABC123)/SVID(QV12_AB_CD)/"));
    EXPECT_TRUE(pdf.contains("(Kelvaro sample document) Tj"));

    recipe.order = {SampleMarker::ServiceId, SampleMarker::FileOpen};
    recipe.fileOpenMarker = false;
    const QByteArray reordered = MakeSamplePdf(recipe);
    EXPECT_FALSE(reordered.contains("FOPN"));
    EXPECT_FALSE(reordered.contains("/DUID("));
    EXPECT_TRUE(reordered.contains("/SVID(QV12_AB_CD)/"));

    SamplePdfRecipe bareRecipe;
    bareRecipe.fileOpenMarker = false;
    const QByteArray bare = MakeSamplePdf(bareRecipe);
    expectConsistentXref(bare);
    for (const char *marker : {"/FOPN_foweb/", "/DUID(", "/SVID(QV"})
        EXPECT_FALSE(bare.contains(marker)) << marker;
}

TEST(SamplePdf, PaddedToTheExactSize)
{
    for (const qint64 size :
         {qint64(2000), qint64(9999), qint64(10000), qint64(10001), qint64(1024 * 1024)}) {
        for (const SamplePadding where :
             {SamplePadding::BeforeMarkers, SamplePadding::AfterMarkers}) {
            SamplePdfRecipe recipe;
            recipe.serviceId = "1";
            recipe.size = size;
            recipe.padding = where;
            const QByteArray pdf = MakeSamplePdf(recipe);
            EXPECT_EQ(pdf.size(), size);
            expectConsistentXref(pdf);
            EXPECT_EQ(pdf.count("/FOPN_foweb/"), 1);
            EXPECT_EQ(pdf.count("/SVID(QV"), 1);
            const qsizetype markers = pdf.indexOf("/FOPN_foweb/");
            if (size > 100000) {
                EXPECT_EQ(markers > size / 2, where == SamplePadding::BeforeMarkers);
            }
        }
    }
}

TEST(SamplePdf, TextIsEscaped)
{
    SamplePdfRecipe recipe;
    recipe.text = u"a(b)c\\d\u00E9"_qs;
    EXPECT_TRUE(MakeSamplePdf(recipe).contains("(a\\(b\\)c\\\\d?) Tj"));
}

// The maker refuses a page text it could not write as given, rather than writing "?" for it and
// reporting success.
TEST(SamplePdfTool, RefusesTextItCannotWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        QString text;
        int exitCode;
    } cases[] = {
        {u"Annual Report (2025) \\ ~"_qs, 0},
        {u"Caf\u00E9"_qs, 2},
        {u"\u20AC 10"_qs, 2},
        {u"tab\there"_qs, 2},
        {u"delete\x7f"_qs, 2},
    };
    int serial = 0;
    for (const auto &c : cases) {
        const QString output = dir.filePath(QStringLiteral("sample%1.pdf").arg(++serial));
        QProcess tool;
        tool.start(QStringLiteral(KELVARO_SAMPLE_PDF_BINARY), {u"--text"_qs, c.text, output});
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), c.exitCode) << c.text.toStdString();
        EXPECT_EQ(QFileInfo::exists(output), c.exitCode == 0) << c.text.toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(tool.readAllStandardError().contains("printable ASCII"));
        }
    }
    QFile written(dir.filePath(u"sample1.pdf"_qs));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("(Annual Report \\(2025\\) \\\\ ~) Tj"));
}

} // namespace
