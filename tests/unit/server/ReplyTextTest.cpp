/*
 * Checks how ReplyBodyToText turns reply bytes into text from the Content-Type value. A charset
 * parameter picks the decoder, matched without regard to case and with quotes removed; without
 * one, or with a name no codec knows, the bytes are read as Latin-1, one character per byte. For
 * text/html bodies a meta http-equiv Content-Type tag overrides the header's charset, while other
 * meta tags, and the same tag in a non-HTML body, change nothing.
 */
#include "server/ReplyText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One row: the Content-Type header value, the raw body bytes and the exact expected text.
struct DecodeCase
{
    const char *name;
    QByteArray contentType;
    QByteArray body;
    QString expected;
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReplyBodyToTextTest : public ::testing::TestWithParam<DecodeCase>
{};

TEST_P(ReplyBodyToTextTest, Text)
{
    EXPECT_EQ(ReplyBodyToText(GetParam().body, GetParam().contentType), GetParam().expected);
}

// "Jörg €" in UTF-8.
const QByteArray kUtf8 = "J\xc3\xb6rg \xe2\x82\xac";

INSTANTIATE_TEST_SUITE_P(
    Charsets, ReplyBodyToTextTest,
    ::testing::Values(
        DecodeCase{"Utf8", "text/plain; charset=utf-8", kUtf8, u"J\u00f6rg \u20ac"_qs},
        DecodeCase{"Utf8UpperCaseQuoted", "text/plain; Charset=\"UTF-8\"", kUtf8,
                   u"J\u00f6rg \u20ac"_qs},
        DecodeCase{"TextWithoutCharsetIsLatin1", "text/plain", kUtf8,
                   u"J\u00c3\u00b6rg \u00e2\u0082\u00ac"_qs},
        DecodeCase{"NoContentTypeIsLatin1", "", "A=\xe9\x80", u"A=\u00e9\u0080"_qs},
        DecodeCase{"UnknownCharsetIsLatin1", "text/plain; charset=x-no-such-set", "\xe9",
                   u"\u00e9"_qs},
        DecodeCase{"UsAsciiHighBytesBecomeQuestionMarks", "text/plain; charset=us-ascii",
                   "RetVal=0&N=J\xc3\xb6rg\x7f", u"RetVal=0&N=J??rg\x7f"_qs},
        DecodeCase{"Latin1Declared", "text/plain; charset=ISO-8859-1", "\xe6\xf8\xe5",
                   u"\u00e6\u00f8\u00e5"_qs},
        DecodeCase{"Windows1252", "text/plain; charset=windows-1252", "\x80\x93",
                   u"\u20ac\u201c"_qs},
        DecodeCase{"Koi8r", "text/plain; charset=koi8-r", "\xf0\xd2", u"\u041f\u0440"_qs},
        DecodeCase{"HtmlMetaOverridesHeader", "text/html; charset=iso-8859-1",
                   "<html><head><meta http-equiv=\"Content-Type\" "
                   "content=\"text/html; charset=utf-8\"></head>" +
                       kUtf8,
                   u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                   u"charset=utf-8\"></head>J\u00f6rg \u20ac"_qs},
        DecodeCase{"HtmlMetaWithoutHeaderCharset", "text/html",
                   "<META HTTP-EQUIV=content-type CONTENT='text/html; charset=UTF-8'>\xc3\xb6",
                   u"<META HTTP-EQUIV=content-type CONTENT='text/html; charset=UTF-8'>\u00f6"_qs},
        DecodeCase{
            "OtherMetaIgnored", "text/html; charset=utf-8",
            "<meta name=\"description\" content=\"text/html; charset=iso-8859-1\">\xc3\xb6",
            u"<meta name=\"description\" content=\"text/html; charset=iso-8859-1\">\u00f6"_qs},
        DecodeCase{"MetaCountsOnlyInHtml", "text/plain; charset=utf-8",
                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
                   "\xc3\xb6",
                   u"<meta http-equiv=\"Content-Type\" content=\"text/html; "
                   u"charset=iso-8859-1\">\u00f6"_qs},
        DecodeCase{"BrokenUtf8GetsReplacementCharacter", "text/plain; charset=utf-8",
                   "RetVal=0\xff", u"RetVal=0\ufffd"_qs}),
    [](const ::testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

} // namespace
