/*
 * Tests for Catalogue::load, which reads a text file of "guid NAME RETVAL" and "doc DOCID DISKID
 * USERID HOSTID RETVAL" lines, and for the lookups made against it. Fields are split on any run of
 * spaces or tabs, comment and blank lines are skipped, and fields are percent-decoded, with a raw
 * "*" acting as a wildcard. A lookup returns the value of the first matching entry, or the unknown
 * value otherwise: 6 unless setUnknownRetVal changes it. A load error names the file and the line.
 */
#include "Catalogue.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// EXPECT rather than ASSERT, because gtest's ASSERT needs a void function. Truncate lets one path
// be rewritten for each bad text.
QString writeCatalogue(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("catalogue.txt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

TEST(Catalogue, MatchesEntriesInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Catalogue catalogue;
    QString error;
    ASSERT_TRUE(catalogue.load(writeCatalogue(dir, "# known documents\n"
                                                   "guid G-1 0\n"
                                                   "guid a%20b%26c 13\n"
                                                   "\n"
                                                   "doc DOC1 1234ABCD John%20Smith HOST 10\n"
                                                   "doc DOC1 * * * 11\n"
                                                   "\tdoc  DOC2\t*  u  %2A  0  \n"),
                               error))
        << error.toStdString();

    EXPECT_EQ(catalogue.unlockByGuid("G-1"), 0);
    EXPECT_EQ(catalogue.unlockByGuid("a b&c"), 13);
    // GUIDs match case-sensitively, so "g-1" falls to the unknown value 6.
    EXPECT_EQ(catalogue.unlockByGuid("g-1"), 6);
    EXPECT_EQ(catalogue.unlockByIdentifiers("DOC1", "1234ABCD", "John Smith", "HOST"), 10);
    // DOC1's first entry needs all four identifiers; other identifiers fall through to the
    // wildcard line and get 11, so entry order matters.
    EXPECT_EQ(catalogue.unlockByIdentifiers("DOC1", "other", "x", "y"), 11);
    // "%2A" decodes to a literal "*", which is not a wildcard: only a HostID of "*" matches, and
    // "HOST" gets 6.
    EXPECT_EQ(catalogue.unlockByIdentifiers("DOC2", "any", "u", "*"), 0);
    EXPECT_EQ(catalogue.unlockByIdentifiers("DOC2", "any", "u", "HOST"), 6);
    // Identifier lookups do not search GUID entries.
    EXPECT_EQ(catalogue.unlockByIdentifiers("G-1", "", "", ""), 6);

    catalogue.setUnknownRetVal(12);
    EXPECT_EQ(catalogue.unlockByGuid("nobody"), 12);
}

TEST(Catalogue, ErrorsNameFileAndLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bad[] = {"guid G\n", "guid G x\n", "doc D * * 0\n", "file G 0\n"};
    for (const QByteArray &text : bad) {
        Catalogue catalogue;
        QString error;
        EXPECT_FALSE(catalogue.load(writeCatalogue(dir, "# ok\n" + text), error))
            << text.constData();
        EXPECT_TRUE(error.contains(QStringLiteral(":2:"))) << error.toStdString();
    }
    Catalogue catalogue;
    QString error;
    EXPECT_FALSE(catalogue.load(dir.filePath(QStringLiteral("missing.txt")), error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
