#include "docscan/PrintableText.h"

#include "support/QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(EscapeControlCharacters, EscapesEveryControlCharacterAndNothingElse)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {u"Annual Report 2025.pdf"_qs, u"Annual Report 2025.pdf"_qs},
        {u"caf\u00E9 \u20AC \u00A0 \U0001F600"_qs, u"caf\u00E9 \u20AC \u00A0 \U0001F600"_qs},
        {u"a\\b"_qs, u"a\\\\b"_qs},
        {u"\\n is not a line break"_qs, u"\\\\n is not a line break"_qs},
        {u"two\nlines\r\tand a tab"_qs, u"two\\nlines\\r\\tand a tab"_qs},
        {u"\x1b[31mred\x1b[0m"_qs, u"\\x1b[31mred\\x1b[0m"_qs},
        {QString(QChar(u'\0')) + u"\x7f\x1f"_qs, u"\\x00\\x7f\\x1f"_qs},
        // A file name's bytes that were not UTF-8, as the folder seam carries them; a pair of
        // surrogates is a character like any other.
        {QString(QChar(0xDCC5)) + u"rsrapport.pdf"_qs, u"\\xc5rsrapport.pdf"_qs},
        {u"x"_qs + QChar(0xDCFF) + QChar(0xDC80), u"x\\xff\\x80"_qs},
        {QString::fromUcs4(U"\U00010080"), QString::fromUcs4(U"\U00010080")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EscapeControlCharacters(c.text), c.expected) << c.text.toStdString();

    // Every C0 and C1 character and DEL is escaped; nothing printable is.
    for (char16_t u = 0; u < 0x100; ++u) {
        const QString escaped = EscapeControlCharacters(QString(QChar(u)));
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
        EXPECT_EQ(escaped.startsWith(u'\\'), control || u == u'\\') << int(u);
        for (const QChar c : escaped)
            EXPECT_FALSE(c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
                << int(u);
    }
}

// A name edited in its escaped form reads back as the name: what the escapes stand for comes
// back, the bytes that were not valid in the system's encoding included, and a backslash that
// starts no escape is the user's own.
TEST(UnescapeControlCharacters, TurnsEveryEscapeBack)
{
    const QString names[] = {
        u"Annual Report 2025.pdf"_qs,
        u"a\\b\\\\c\\"_qs,
        u"two\nlines\r\tand a tab \x1b[31m"_qs,
        QString(QChar(0xDCC5)) + u"rsrapport.pdf"_qs,
        u"x"_qs + QChar(0xDCFF) + QChar(0xDC80) + u"\\x"_qs,
        QString::fromUcs4(U"caf\u00E9 \U00010080"),
    };
    for (const QString &name : names)
        EXPECT_EQ(UnescapeControlCharacters(EscapeControlCharacters(name)), name)
            << name.toStdString();
    for (char16_t u = 0; u < 0xA0; ++u) {
        const QString one = QChar(u);
        EXPECT_EQ(UnescapeControlCharacters(EscapeControlCharacters(one)), one) << int(u);
    }
    for (int b = 0x80; b < 0x100; ++b) {
        const QString byte = QChar(char16_t(0xDC00 + b));
        EXPECT_EQ(UnescapeControlCharacters(EscapeControlCharacters(byte)), byte) << b;
    }

    // What a user types: upper-case digits, and backslashes that escape nothing.
    const struct
    {
        QString typed;
        QString name;
    } typed[] = {
        {u"\\xC5rsbericht.pdf"_qs, QChar(0xDCC5) + u"rsbericht.pdf"_qs},
        {u"\\x4"_qs, u"\\x4"_qs},
        {u"\\xzz \\q \\"_qs, u"\\xzz \\q \\"_qs},
        {u"\u00C5rsbericht.pdf"_qs, u"\u00C5rsbericht.pdf"_qs},
    };
    for (const auto &c : typed)
        EXPECT_EQ(UnescapeControlCharacters(c.typed), c.name) << c.typed.toStdString();
}

// A path reads as the platform writes it, its names escaped; the platform's own separator (a
// backslash on Windows) stays as it is, "/" becomes it.
TEST(PrintablePath, WritesThePathAsThePlatformDoesAndEscapesEachName)
{
    const QString sep = QDir::separator();
    EXPECT_EQ(PrintablePath(u"C:/docs/two\nlines/a.pdf"_qs),
              u"C:"_qs + sep + u"docs"_qs + sep + u"two\\nlines"_qs + sep + u"a.pdf"_qs);
    EXPECT_EQ(PrintablePath(sep + u"docs"_qs + sep + u"a\x1b.pdf"_qs),
              sep + u"docs"_qs + sep + u"a\\x1b.pdf"_qs);
    EXPECT_EQ(PrintablePath(u"a.pdf"_qs), u"a.pdf"_qs);
    EXPECT_EQ(PrintablePath(QString()), QString());
}

} // namespace
