#include "docscan/PrintableText.h"

#include <io.h>
#include <windows.h>

void PrintLine(FILE *stream, const QString &line)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
        // What went before through the C library shows first.
        std::fflush(stream);
        const QString text = line + QStringLiteral("\r\n");
        DWORD written = 0;
        ::WriteConsoleW(handle, text.utf16(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    // A pipe or a file in text mode: the C library ends the line with "\r\n".
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
