#include "codepage/win32/Win32CodePage.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>

// Under Wine the code page follows the locale of the run: the test's run takes a Greek one, so
// that the system's own table is seen to differ from the Western one, and names the code page
// it expects in KELVARO_EXPECTED_ANSI_CODE_PAGE.

namespace {

struct CodePageSample
{
    const char *bytes;
    const char16_t *text;
};

// A few bytes of 0x80 and up in the ANSI code pages of the Western, Greek and Cyrillic
// scripts, with what each reads as.
const std::map<UINT, CodePageSample> Samples = {
    {1252, {"\x80\xC0\xE1\xE6\xFF", u"€Àáæÿ"}},
    {1253, {"\x80\xC1\xE1\xF9\xA2", u"€ΑαωΆ"}},
    {1251, {"\x80\xC0\xE1\xFF\xA8", u"ЂАбяЁ"}},
};

} // namespace

TEST(Win32CodePage, ReadsBytesInTheSystemsAnsiCodePage)
{
    const auto sample = Samples.find(::GetACP());
    if (sample == Samples.end())
        GTEST_SKIP() << "no sample for code page " << ::GetACP();
    const QByteArray bytes(sample->second.bytes);
    const QString expected = QString::fromUtf16(sample->second.text);
    ASSERT_EQ(bytes.size(), expected.size());

    const Win32CodePage codePage;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(codePage.identifierChar(static_cast<unsigned char>(bytes[i])), expected[i])
            << "byte " << i;
    EXPECT_EQ(codePage.textWithoutMark(bytes), expected);
    EXPECT_EQ(codePage.textWithoutMark("Line one\r\n" + bytes),
              QStringLiteral("Line one\r\n") + expected);
}

TEST(Win32CodePage, TheRunsCodePage)
{
    bool given = false;
    const uint expected = qEnvironmentVariableIntValue("KELVARO_EXPECTED_ANSI_CODE_PAGE", &given);
    if (!given)
        GTEST_SKIP() << "the code page is the system's choice: " << ::GetACP();
    EXPECT_EQ(::GetACP(), expected);
}

TEST(Win32CodePage, EveryByteIsOneCharacterAndTextKeepsItsLength)
{
    const Win32CodePage codePage;
    QByteArray all;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        EXPECT_FALSE(codePage.identifierChar(static_cast<unsigned char>(byte)).isNull()) << byte;
        all.append(static_cast<char>(byte));
    }
    if (!::IsDBCSLeadByte(0x81)) {
        EXPECT_EQ(codePage.textWithoutMark(all).size(), all.size());
    }
    EXPECT_EQ(codePage.textWithoutMark(QByteArray()), QString());
    EXPECT_EQ(codePage.textWithoutMark(QByteArray("plain ASCII")), QStringLiteral("plain ASCII"));
}
