/*
 * Checks the text side of the permission protocol: where the server address comes from, the exact
 * check-update and unlock request texts, how one named value is cut out of a delimited reply, and
 * how numeric result codes map to messages and to success. Most checks are gtest parameter tables
 * whose rows carry their own names, used both as test names and by PrintTo in failure output.
 * Tests that build requests pin the permission-server environment variable with
 * ScopedEnvironmentVariable for their scope, so the base address they compare against is known.
 */
#include "server/PermissionProtocol.h"

#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <QString>

#include <limits>
#include <optional>
#include <ostream>

namespace {

// Equal to the address the environment tests set, so expected texts are written as kBase plus path
// and query.
const QString kBase = QStringLiteral("http://127.0.0.1:8080");

// Filename holds a path with a space that no expected text contains, so an exact comparison fails
// if the file name ever reaches a request.
TDocumentRecord record(const QString &docID, const QString &diskID, const QString &userID,
                       const QString &hostID, const QString &guid)
{
    TDocumentRecord r;
    r.Filename = QStringLiteral("/home/u/never sent.pdf");
    r.DocID = docID;
    r.DiskID = diskID;
    r.UserID = userID;
    r.HostID = hostID;
    r.GUID = guid;
    return r;
}

} // namespace

TEST(PermissionServerAddress, BuiltInHostWithExplicitPort)
{
    // With the variable given nullptr the built-in address must come back; the checks below test
    // only its shape, not its host.
    ScopedEnvironmentVariable env("KELVARO_PERMISSION_SERVER", nullptr);
    const QString address = PermissionServerAddress();
    EXPECT_TRUE(address.startsWith(u"http://")) << address.toStdString();
    EXPECT_TRUE(address.endsWith(u":80")) << address.toStdString();
    EXPECT_GT(address.size(), int(qstrlen("http://:80")));
    EXPECT_FALSE(address.mid(7).contains(u'/'));
}

TEST(PermissionServerAddress, EnvironmentReplacesWholeAddress)
{
    ScopedEnvironmentVariable env("KELVARO_PERMISSION_SERVER", "http://127.0.0.1:8080");
    EXPECT_EQ(PermissionServerAddress(), kBase);
    // The check-update text is the address followed by a fixed path and query, with no value taken
    // from any record.
    EXPECT_EQ(BuildCheckUpdateRequest(), kBase + u"/?Request=ClientCheckUpdate"_qs);
}

TEST(PermissionServerAddress, TrailingSlashOfEnvironmentDoesNotDoubleThePath)
{
    ScopedEnvironmentVariable env("KELVARO_PERMISSION_SERVER", "http://127.0.0.1:8080/");
    // The trailing slash of the variable is dropped, so the result holds one slash before "?", the
    // same as without it.
    EXPECT_EQ(BuildCheckUpdateRequest(), kBase + u"/?Request=ClientCheckUpdate"_qs);
}

TEST(BuildCheckUpdateRequest, UsesBuiltInAddress)
{
    ScopedEnvironmentVariable env("KELVARO_PERMISSION_SERVER", nullptr);
    EXPECT_EQ(BuildCheckUpdateRequest(),
              PermissionServerAddress() + u"/?Request=ClientCheckUpdate"_qs);
}

// One unlock row: name becomes the test name, rec is the input and query is the expected text
// after kBase.
struct UnlockCase
{
    const char *name;
    TDocumentRecord rec;
    QString query;
};

// Gives gtest the row name to print instead of a byte dump of the struct.
void PrintTo(const UnlockCase &c, std::ostream *os)
{
    *os << c.name;
}

class BuildUnlockRequestTest : public ::testing::TestWithParam<UnlockCase>
{};

TEST_P(BuildUnlockRequestTest, ExactText)
{
    ScopedEnvironmentVariable env("KELVARO_PERMISSION_SERVER", "http://127.0.0.1:8080");
    EXPECT_EQ(BuildUnlockRequest(GetParam().rec), kBase + GetParam().query);
}

// The rows fix the unlock text: a non-empty GUID is sent alone, even when all identifiers are set;
// otherwise DocID, DiskID, UserID and HostID follow in that order, each key present even with an
// empty value. Values are not escaped for "&", "%", "#", space or non-ASCII at this stage; only
// control characters become upper-case %XX, so "D\r\nX-Evil: 1" becomes "D%0D%0AX-Evil: 1" and NUL
// becomes %00, keeping every value on the request line.
INSTANTIATE_TEST_SUITE_P(
    Forms, BuildUnlockRequestTest,
    ::testing::Values(
        UnlockCase{"GuidWinsOverKnownIdentifiers",
                   record(u"D1"_qs, u"00A1000F"_qs, u"jo"_qs, u"box"_qs, u"X1"_qs),
                   u"/?Request=Unlock&GUID=X1"_qs},
        UnlockCase{"IdentifiersInOrder",
                   record(u"DOC-7"_qs, u"00A1-000F"_qs, u"jorg"_qs, u"pc01"_qs, QString()),
                   u"/?Request=Unlock&DocID=DOC-7&DiskID=00A1-000F&UserID=jorg&HostID=pc01"_qs},
        UnlockCase{"EmptyHostIdEndsWithItsKey",
                   record(u"D"_qs, u"S"_qs, u"U"_qs, QString(), QString()),
                   u"/?Request=Unlock&DocID=D&DiskID=S&UserID=U&HostID="_qs},
        UnlockCase{"AllIdentifiersEmpty", record({}, {}, {}, {}, {}),
                   u"/?Request=Unlock&DocID=&DiskID=&UserID=&HostID="_qs},
        UnlockCase{"RawAmpersandPercentAndSpaceStay",
                   record(u"D%s"_qs, u"1&2"_qs, u"J. Doe & 100%"_qs, u"h#1"_qs, QString()),
                   u"/?Request=Unlock&DocID=D%s&DiskID=1&2&UserID=J. Doe & 100%&HostID=h#1"_qs},
        UnlockCase{"NonAsciiStaysForTheTransport",
                   record(u"D"_qs, u"S"_qs, u"J\u00f6rg"_qs, u"H"_qs, QString()),
                   u"/?Request=Unlock&DocID=D&DiskID=S&UserID=J\u00f6rg&HostID=H"_qs},
        UnlockCase{
            "ControlCharactersEncoded",
            record(u"D\r\nX-Evil: 1"_qs, QString(QChar(0)) + u"\t"_qs, u"a\x7f"_qs, u"\x1f "_qs,
                   QString()),
            u"/?Request=Unlock&DocID=D%0D%0AX-Evil: 1&DiskID=%00%09&UserID=a%7F&HostID=%1F "_qs},
        UnlockCase{"ControlCharactersInGuidEncoded",
                   record(u"D"_qs, {}, {}, {}, u"G\nGET / HTTP/1.1"_qs),
                   u"/?Request=Unlock&GUID=G%0AGET / HTTP/1.1"_qs}),
    [](const ::testing::TestParamInfo<UnlockCase> &info) { return std::string(info.param.name); });

// One GetTokenValue row: the reply text, the name looked for, the delimiter between segments and
// the exact expected value.
struct TokenCase
{
    const char *name;
    QString str;
    QString token;
    QString delimiter;
    QString expected;
};

void PrintTo(const TokenCase &c, std::ostream *os)
{
    *os << c.name;
}

class GetTokenValueTest : public ::testing::TestWithParam<TokenCase>
{};

TEST_P(GetTokenValueTest, Value)
{
    const TokenCase &c = GetParam();
    EXPECT_EQ(GetTokenValue(c.str, c.token, c.delimiter), c.expected);
}

// The rows show how GetTokenValue finds its result: the reply is split on the delimiter and empty
// segments are passed over; the first segment that starts with the token, folding only ASCII a to
// z, wins, and its value is everything after the token and one more character, whatever that
// character is. So "RetValue=3" searched for "RetVal" gives "e=3", since "u" is the skipped
// character. Values are neither trimmed nor decoded and end at the next delimiter, even inside a
// URL; an empty delimiter or token gives an empty result.
INSTANTIATE_TEST_SUITE_P(
    Table, GetTokenValueTest,
    ::testing::Values(
        TokenCase{"Simple", u"RetVal=0&Message=ok"_qs, u"RetVal"_qs, u"&"_qs, u"0"_qs},
        TokenCase{"AsciiCaseFolded", u"RetVal=0&Message=ok"_qs, u"retval"_qs, u"&"_qs, u"0"_qs},
        TokenCase{"AsciiCaseFoldedInReply", u"rEtVaL=12"_qs, u"RETVAL"_qs, u"&"_qs, u"12"_qs},
        TokenCase{"SecondSegment", u"Message=ok&RetVal=13"_qs, u"RetVal"_qs, u"&"_qs, u"13"_qs},
        TokenCase{"PrefixMatchFirstSegmentWins", u"RetValue=3&RetVal=0"_qs, u"RetVal"_qs, u"&"_qs,
                  u"e=3"_qs},
        TokenCase{"NameAloneIsEmpty", u"RetVal"_qs, u"RetVal"_qs, u"&"_qs, QString()},
        TokenCase{"NameAndEqualsIsEmpty", u"RetVal="_qs, u"RetVal"_qs, u"&"_qs, QString()},
        TokenCase{"AnyOneCharacterAfterName", u"RetVal:7"_qs, u"RetVal"_qs, u"&"_qs, u"7"_qs},
        TokenCase{"ValueNotTrimmed", u"RetVal= 5 "_qs, u"RetVal"_qs, u"&"_qs, u" 5 "_qs},
        TokenCase{"LineBreakKept", u"RetVal=5\r\n"_qs, u"RetVal"_qs, u"&"_qs, u"5\r\n"_qs},
        TokenCase{"NotPercentDecodedNorPlus", u"A=1&Msg=a+b%20c"_qs, u"Msg"_qs, u"&"_qs,
                  u"a+b%20c"_qs},
        TokenCase{"ValueMayHoldEquals", u"Url=http://x/?a=b"_qs, u"Url"_qs, u"&"_qs,
                  u"http://x/?a=b"_qs},
        TokenCase{"EmptyReply", QString(), u"Version"_qs, u"&"_qs, QString()},
        TokenCase{"Absent", u"A=1&B=2"_qs, u"Version"_qs, u"&"_qs, QString()},
        TokenCase{"TrailingDelimiter", u"Version=2.1.0.0&"_qs, u"Version"_qs, u"&"_qs,
                  u"2.1.0.0"_qs},
        TokenCase{"LeadingAndDoubledDelimiters", u"&&Version=2&"_qs, u"Version"_qs, u"&"_qs,
                  u"2"_qs},
        TokenCase{"ValueCutAtAmpersand", u"Version=2&DownloadInfoURL=http://h/p?a=1&b=2"_qs,
                  u"DownloadInfoURL"_qs, u"&"_qs, u"http://h/p?a=1"_qs},
        TokenCase{"EmptyDelimiter", u"RetVal=0"_qs, u"RetVal"_qs, QString(), QString()},
        TokenCase{"EmptyToken", u"RetVal=0&=x"_qs, QString(), u"&"_qs, QString()},
        // Only a to z fold: the long s and the Kelvin sign must not match S and K.
        TokenCase{"LongSDoesNotFoldToS", u"\u017fTATUS=1"_qs, u"STATUS"_qs, u"&"_qs, QString()},
        TokenCase{"KelvinSignDoesNotFoldToK", u"\u212aEY=1"_qs, u"key"_qs, u"&"_qs, QString()},
        TokenCase{"NonAsciiLettersCompareExactly", u"\u00e9t\u00e9=1"_qs, u"\u00c9T\u00c9"_qs,
                  u"&"_qs, QString()},
        TokenCase{"NonAsciiExactMatch", u"\u00e9t\u00e9=1"_qs, u"\u00e9T\u00e9"_qs, u"&"_qs,
                  u"1"_qs},
        TokenCase{"LongerDelimiter", u"A=1;;RetVal=4;;B=2"_qs, u"RetVal"_qs, u";;"_qs, u"4"_qs},
        TokenCase{"TokenLongerThanSegment", u"Ret&RetVal=1"_qs, u"RetVal"_qs, u"&"_qs, u"1"_qs}),
    [](const ::testing::TestParamInfo<TokenCase> &info) { return std::string(info.param.name); });

// The table pins all sixteen texts in code order, so codes 0 to 15 index it directly; codes 8 and
// 9 share one text.
TEST(ERRORMESSAGE, EveryTextExactly)
{
    const char16_t *expected[16] = {
        u"Unlock of document finished successfully",
        u"No document ID found in the document",
        u"Unable to retrieve the disk ID for this machine",
        u"Unable to retrieve the user ID for this machine",
        u"Unable to retrieve the host name for this machine",
        u"Unable to connect to the DRM server",
        u"The DRM server was unable to unlock the license for the document",
        u"The unlock process was interrupted by the user",
        u"Error not defined",
        u"Error not defined",
        u"Unlock successful",
        u"Unlock not allowed",
        u"Unlock failed - unspecified error",
        u"Unlock failed - the document may already be unlocked",
        u"Unlock failed - the database is not accessible",
        u"Unlock failed - the DRM server returned an unknown error",
    };
    for (qint32 code = 0; code < 16; ++code)
        EXPECT_EQ(ERRORMESSAGE(code), QString::fromUtf16(expected[code])) << "code " << code;
}

// Codes on either side of the table, including both ends of qint32, give an empty text rather than
// a default message.
TEST(ERRORMESSAGE, OutsideTheTableIsEmpty)
{
    for (qint32 code :
         {-1, 16, 17, 1000, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()})
        EXPECT_TRUE(ERRORMESSAGE(code).isEmpty()) << "code " << code;
}

// Only 0, 10 and 13 count as success; -10 and -13 are false, so the sign of a code matters.
TEST(IsSuccessCode, OnlyZeroTenAndThirteen)
{
    const struct
    {
        qint32 code;
        bool success;
    } cases[] = {
        {-2, false}, {-1, false}, {0, true},   {1, false},   {2, false},   {3, false},
        {4, false},  {5, false},  {6, false},  {7, false},   {8, false},   {9, false},
        {10, true},  {11, false}, {12, false}, {13, true},   {14, false},  {15, false},
        {16, false}, {17, false}, {20, false}, {100, false}, {-10, false}, {-13, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSuccessCode(c.code), c.success) << "code " << c.code;
    EXPECT_FALSE(IsSuccessCode(std::numeric_limits<qint32>::min()));
    EXPECT_FALSE(IsSuccessCode(std::numeric_limits<qint32>::max()));
}
