#include "codepage/posix/PosixCodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(PosixCodePage, IdentifierBytesAreWindows1252)
{
    const PosixCodePage codePage;
    const struct
    {
        unsigned char byte;
        char16_t character;
    } cases[] = {
        {0x80, 0x20AC}, // the euro sign
        {0x81, 0x0081}, // undefined in Windows-1252: its own number
        {0x8A, 0x0160}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, // from here on as Latin-1
        {0xE6, 0x00E6}, {0xFF, 0x00FF},
    };
    for (const auto &c : cases)
        EXPECT_EQ(codePage.identifierChar(c.byte), QChar(c.character)) << int(c.byte);
}

TEST(PosixCodePage, TextWithoutMarkIsUtf8WhenValidElseWindows1252)
{
    const PosixCodePage codePage;
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"empty", QByteArray(), QString()},
        {"ASCII", "Read me\r\n", QStringLiteral("Read me\r\n")},
        {"valid UTF-8",
         "\xC3\x86"
         "blegr\xC3\xB8"
         "d \xE2\x82\xAC",
         QStringLiteral("Æblegrød €")},
        {"Windows-1252",
         "\xC6"
         "blegr\xF8"
         "d \x80",
         QStringLiteral("Æblegrød €")},
        // One stray byte makes the whole file Windows-1252, its UTF-8 sequences included.
        {"mixed", "\xC3\xB8 \xF8", QString::fromUtf8("\xC3\x83\xC2\xB8 \xC3\xB8")},
        {"UTF-8 sequence cut at the end", "ok \xE2\x82",
         QString::fromUtf8("ok \xC3\xA2\xE2\x80\x9A")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(codePage.textWithoutMark(c.bytes), c.text) << c.what;
}

} // namespace
