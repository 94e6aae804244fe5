/*
 * Implements the Windows code page with MultiByteToWideChar on the ANSI code page, for identifier
 * bytes and for text without a mark. For named sets, a fixed table maps lower-case IANA labels to
 * Windows code page numbers. The two UTF-16 labels are decoded by Qt instead.
 */
#include "codepage/win32/Win32CodePage.h"

#include <QStringDecoder>

#include <windows.h>

#include <limits>

QChar Win32CodePage::identifierChar(unsigned char byte) const
{
    const char in = static_cast<char>(byte);
    wchar_t out = 0;
    // A byte the conversion rejects keeps its own value as its character, so a rejected 0x81 gives
    // U+0081.
    if (::MultiByteToWideChar(CP_ACP, 0, &in, 1, &out, 1) != 1)
        return QChar(char16_t(byte));
    return QChar(char16_t(out));
}

namespace {

// The text of bytes in code page codePage (MultiByteToWideChar's conversion).
QString decode(UINT codePage, QByteArrayView bytes)
{
    // The API takes an int length, so empty input, or input longer than INT_MAX, gives empty text.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return {};
    const int size = static_cast<int>(bytes.size());
    // With no buffer, the first call only measures the UTF-16 units needed; the second call fills
    // exactly that many.
    const int needed = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (needed <= 0)
        return {};
    QString text(needed, Qt::Uninitialized);
    const int written = ::MultiByteToWideChar(codePage, 0, bytes.data(), size,
                                              reinterpret_cast<wchar_t *>(text.data()), needed);
    // If the second call fails, the text is empty rather than holding uninitialized units.
    text.truncate(written > 0 ? written : 0);
    return text;
}

// Windows' code page for a character set's IANA name; 0 when it has none here.
UINT codePageOf(const QByteArray &label)
{
    static const struct
    {
        const char *label;
        UINT codePage;
    } known[] = {
        {"windows-1250", 1250}, {"windows-1251", 1251}, {"windows-1252", 1252},
        {"windows-1253", 1253}, {"windows-1254", 1254}, {"windows-1255", 1255},
        {"windows-1256", 1256}, {"windows-1257", 1257}, {"windows-1258", 1258},
        {"cp1250", 1250},       {"cp1251", 1251},       {"cp1252", 1252},
        {"iso-8859-1", 28591},  {"latin1", 28591},      {"iso-8859-2", 28592},
        {"iso-8859-3", 28593},  {"iso-8859-4", 28594},  {"iso-8859-5", 28595},
        {"iso-8859-6", 28596},  {"iso-8859-7", 28597},  {"iso-8859-8", 28598},
        {"iso-8859-9", 28599},  {"iso-8859-13", 28603}, {"iso-8859-15", 28605},
        {"koi8-r", 20866},      {"koi8-u", 21866},      {"ibm850", 850},
        {"ibm866", 866},        {"shift_jis", 932},     {"euc-jp", 20932},
        {"gb2312", 936},        {"gbk", 936},           {"gb18030", 54936},
        {"big5", 950},          {"euc-kr", 51949},      {"ks_c_5601-1987", 949},
        {"utf-16le", 1200},     {"utf-16be", 1201},
    };
    // Labels are compared byte for byte, so they must already be lower case: "Latin1" finds
    // nothing and gives 0.
    for (const auto &k : known) {
        if (label == k.label)
            return k.codePage;
    }
    return 0;
}

} // namespace

QString Win32CodePage::textWithoutMark(QByteArrayView bytes) const
{
    return decode(CP_ACP, bytes);
}

std::optional<QString> DecodeNamedCharset(const QByteArray &label, QByteArrayView bytes)
{
    const UINT codePage = codePageOf(label);
    // IsValidCodePage turns away a known label whose code page is not installed on this system.
    if (codePage == 0 || !::IsValidCodePage(codePage))
        return std::nullopt;
    // MultiByteToWideChar takes no UTF-16; those two are Qt's own.
    if (codePage == 1200)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.data()),
                                  bytes.size() / 2);
    if (codePage == 1201)
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes);
    return decode(codePage, bytes);
}

std::unique_ptr<SystemCodePage> CreatePlatformCodePage()
{
    return std::make_unique<Win32CodePage>();
}
