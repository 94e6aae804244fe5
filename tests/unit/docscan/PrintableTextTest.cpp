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

    // Every C0 character and DEL is escaped; nothing printable is.
    for (char16_t u = 0; u < 0x100; ++u) {
        const QString escaped = EscapeControlCharacters(QString(QChar(u)));
        const bool control = u < 0x20 || u == 0x7F;
        EXPECT_EQ(escaped.startsWith(u'\\'), control || u == u'\\') << int(u);
        for (const QChar c : escaped)
            EXPECT_FALSE(c.unicode() < 0x20 || c.unicode() == 0x7F) << int(u);
    }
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
