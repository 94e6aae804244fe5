/*
 * Implements the Linux code page. Identifier bytes map through Windows-1252. Text without a mark
 * is first tried as strict UTF-8, and if that fails it is read byte by byte as Windows-1252. Named
 * character sets go to Qt's converters.
 */
#include "codepage/posix/PosixCodePage.h"

#include <QStringDecoder>

#include <array>

namespace {

// Windows-1252 differs from Latin-1 in 0x80-0x9F only.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar windows1252Char(unsigned char byte)
{
    // Only 0x80-0x9F need the table, indexed 0 to 31; every other byte is its own code point, so
    // 0xE9 gives U+00E9.
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(Windows1252High[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString fromWindows1252(QByteArrayView bytes)
{
    // Each byte makes exactly one UTF-16 unit, so the string is sized once and filled in place.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes)
        *out++ = windows1252Char(static_cast<unsigned char>(c));
    return text;
}

} // namespace

QChar PosixCodePage::identifierChar(unsigned char byte) const
{
    return windows1252Char(byte);
}

QString PosixCodePage::textWithoutMark(QByteArrayView bytes) const
{
    // ConvertInitialBom keeps a leading U+FEFF as text; Stateless makes each call independent. If
    // any sequence is invalid, hasError is set and the whole input is reread as Windows-1252.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                    QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}

std::unique_ptr<SystemCodePage> CreatePlatformCodePage()
{
    return std::make_unique<PosixCodePage>();
}

// Qt's converters, which the system's ICU serves with every set it knows.
std::optional<QString> DecodeNamedCharset(const QByteArray &label, QByteArrayView bytes)
{
    QStringDecoder decoder(label.constData());
    if (!decoder.isValid())
        return std::nullopt;
    return decoder.decode(bytes);
}
