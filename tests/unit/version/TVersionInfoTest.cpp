/*
 * Tests TVersionInfo, which fills string fields from a version record. The tests read the running
 * test program's own record, the built program when its path is configured, and fixture files with
 * different translation arrays. They also check that a later read keeps fields the new record
 * lacks and that fields can be read as Qt properties. StringTablePrefix is tested on its own for
 * how it picks a table from raw translation bytes.
 */
#include "version/TVersionInfo.h"

#include <QFile>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

TEST(TVersionInfo, TheProgramsOwnRecord)
{
    // This test program carries the program's record, as the program does.
    TVersionInfo info;
    // With no argument the record is read from the running test program, which carries the same
    // record as the program.
    info.GetVersionInfo();
    EXPECT_EQ(info.CompanyName(), QStringLiteral("Quorvane Foundation"));
    EXPECT_EQ(info.FileDescription(), QStringLiteral("Relicor"));
    EXPECT_EQ(info.FileVersion(), QStringLiteral("2.0.0.1065"));
    EXPECT_EQ(info.InternalName(), QStringLiteral("Relicor"));
    EXPECT_TRUE(info.LegalCopyright().contains(QStringLiteral("Quorvane Foundation")));
    EXPECT_FALSE(info.LegalTradeMarks().isEmpty());                // stored as LegalTrademarks
    EXPECT_EQ(info.OriginalFilename(), QStringLiteral("kelvaro")); // stored as OriginalFilename
    EXPECT_EQ(info.ProductName(), QStringLiteral("Kelvaro"));
    EXPECT_EQ(info.ProductVersion(), QStringLiteral("2.0.0.0"));
    EXPECT_EQ(info.ReleaseDate(), QStringLiteral("2013-02-06"));
    // Fields with no value in the record are left empty.
    for (const QString &absent :
         {info.Comments(), info.HomePage(), info.SupportAddress(), info.LicenseInformation()})
        EXPECT_EQ(absent, QString());
}

TEST(TVersionInfo, TheBuiltProgram)
{
#ifdef KELVARO_PROGRAM
    if (!QFile::exists(QStringLiteral(KELVARO_PROGRAM)))
        GTEST_SKIP() << "the program has not been built";
    TVersionInfo info;
    info.GetVersionInfo(QStringLiteral(KELVARO_PROGRAM));
    EXPECT_EQ(info.ProductName(), QStringLiteral("Kelvaro"));
    EXPECT_EQ(info.FileVersion(), QStringLiteral("2.0.0.1065"));
    EXPECT_EQ(info.ReleaseDate(), QStringLiteral("2013-02-06"));
    EXPECT_EQ(info.LicenseInformation(), QString());
#else
    GTEST_SKIP() << "the program is not part of this build";
#endif
}

struct RecordCase
{
    const char *what;
    const char *file;
    const char *productName; // "" = stays empty
    const char *releaseDate;
    const char *comments;
};

void PrintTo(const RecordCase &c, std::ostream *os)
{
    *os << c.what;
}

class OtherRecords : public ::testing::TestWithParam<RecordCase>
{};

// Each fixture decides which string table is used. CompanyName is empty in every case, so no
// fixture sets it in the chosen table.
TEST_P(OtherRecords, ChooseTheTranslationsTable)
{
    const RecordCase c = GetParam();
    TVersionInfo info;
    info.GetVersionInfo(QString::fromLocal8Bit(c.file));
    EXPECT_EQ(info.ProductName(), QString::fromUtf8(c.productName)) << c.what;
    EXPECT_EQ(info.ReleaseDate(), QString::fromUtf8(c.releaseDate)) << c.what;
    EXPECT_EQ(info.Comments(), QString::fromUtf8(c.comments)) << c.what;
    EXPECT_EQ(info.CompanyName(), QString()) << c.what;
}

// A missing file and a file with no record both leave every field empty; an empty expected string
// means the field stays empty.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, OtherRecords,
    ::testing::Values(RecordCase{"0406 then 0409: the 0409 table", FIXTURE_DANISH_THEN_ENGLISH,
                                 "Kelvaro (English)", "2014-03-02", ""},
                      RecordCase{"only 0406/04E4: its table", FIXTURE_DANISH_ONLY,
                                 "Kelvaro (dansk)", "", "Kun dansk"},
                      RecordCase{"no translation array: 0409/0000", FIXTURE_NO_TRANSLATION,
                                 "Kelvaro (no translation array)", "", ""},
                      RecordCase{"no array and no 0409/0000 table", FIXTURE_NO_TRANSLATION_NO_TABLE,
                                 "", "", ""},
                      RecordCase{"an array without a whole entry: 0000/0000",
                                 FIXTURE_EMPTY_TRANSLATION, "Kelvaro (neutral)", "", ""},
                      RecordCase{"no record at all", FIXTURE_NONE, "", "", ""},
                      RecordCase{"missing file", "/nonexistent/kelvaro", "", "", ""}));

// A read overwrites only the fields the new record has a value for. ProductName is replaced,
// Comments keeps its earlier value, and a file with no record changes nothing.
TEST(TVersionInfo, FieldsWithoutAValueKeepWhatTheyHad)
{
    TVersionInfo info;
    info.GetVersionInfo(QStringLiteral(FIXTURE_DANISH_ONLY));
    info.GetVersionInfo(QStringLiteral(FIXTURE_DANISH_THEN_ENGLISH));
    EXPECT_EQ(info.ProductName(), QStringLiteral("Kelvaro (English)")); // replaced
    EXPECT_EQ(info.Comments(), QStringLiteral("Kun dansk"));            // kept
    info.GetVersionInfo(QStringLiteral(FIXTURE_NONE));
    EXPECT_EQ(info.ProductName(), QStringLiteral("Kelvaro (English)"));
}

// The accessors are also reachable by name through the Qt meta-object, including LegalTradeMarks
// under its accessor's spelling.
TEST(TVersionInfo, PropertiesAreReadable)
{
    TVersionInfo info;
    info.GetVersionInfo();
    EXPECT_EQ(info.property("ProductName").toString(), QStringLiteral("Kelvaro"));
    EXPECT_EQ(info.property("LegalTradeMarks").toString(), info.LegalTradeMarks());
}

// Packs each pair as 4 bytes, language then code page, each little-endian: {0x0409, 0x04E4}
// becomes 09 04 E4 04.
QByteArray entries(std::initializer_list<std::pair<quint16, quint16>> list)
{
    QByteArray out;
    for (const auto &[language, codePage] : list) {
        out += char(language & 0xFF);
        out += char(language >> 8);
        out += char(codePage & 0xFF);
        out += char(codePage >> 8);
    }
    return out;
}

// The cases show the rules. With no array the table is 04090000; an empty array or one shorter
// than 4 bytes gives 00000000. The first 0409 entry wins, otherwise the last whole entry is used.
// Trailing bytes that do not make a whole entry are ignored, and digits are upper-case hex.
TEST(TVersionInfo, StringTablePrefix)
{
    const struct
    {
        // std::nullopt stands for no translation array at all, which differs from an empty one.
        std::optional<QByteArray> translation;
        const char *prefix;
    } cases[] = {
        {std::nullopt, "\\StringFileInfo\\04090000\\"},
        {QByteArray(), "\\StringFileInfo\\00000000\\"},
        {QByteArray("\x06\x04\xE4", 3), "\\StringFileInfo\\00000000\\"}, // no whole entry
        {entries({{0x0409, 0x04E4}}), "\\StringFileInfo\\040904E4\\"},
        {entries({{0x0406, 0x04E4}}), "\\StringFileInfo\\040604E4\\"},
        {entries({{0x0406, 0x04E4}, {0x0409, 0x04B0}}), "\\StringFileInfo\\040904B0\\"},
        {entries({{0x0409, 0x04B0}, {0x0409, 0x04E4}}), "\\StringFileInfo\\040904B0\\"}, // first
        {entries({{0x0406, 0x04E4}, {0x0407, 0x04B0}}), "\\StringFileInfo\\040704B0\\"}, // last
        {entries({{0x0406, 0x04E4}}) + "\x09\x04", "\\StringFileInfo\\040604E4\\"}, // half entry
        {entries({{0xabcd, 0x00ef}}), "\\StringFileInfo\\ABCD00EF\\"}, // upper-case digits
    };
    for (const auto &c : cases)
        EXPECT_EQ(TVersionInfo::StringTablePrefix(c.translation), QString::fromLatin1(c.prefix));
}

} // namespace
