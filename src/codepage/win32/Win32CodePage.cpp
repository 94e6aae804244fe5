#include "codepage/win32/Win32CodePage.h"

#include <windows.h>

#include <limits>

QChar Win32CodePage::identifierChar(unsigned char byte) const
{
    const char in = static_cast<char>(byte);
    wchar_t out = 0;
    if (::MultiByteToWideChar(CP_ACP, 0, &in, 1, &out, 1) != 1)
        return QChar(char16_t(byte));
    return QChar(char16_t(out));
}

QString Win32CodePage::textWithoutMark(QByteArrayView bytes) const
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int needed = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (needed <= 0)
        return {};
    QString text(needed, Qt::Uninitialized);
    const int written = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size,
                                              reinterpret_cast<wchar_t *>(text.data()), needed);
    text.truncate(written > 0 ? written : 0);
    return text;
}

std::unique_ptr<SystemCodePage> CreatePlatformCodePage()
{
    return std::make_unique<Win32CodePage>();
}
