#include "hostinfo/PlatformPaths.h"

#include <windows.h>

QString ExecutableFilePath()
{
    wchar_t buffer[261] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, 261);
    // A path cut to fit the buffer is no path of the program.
    if (length == 0 || length >= 261)
        return {};
    return QString::fromWCharArray(buffer, static_cast<qsizetype>(length));
}

QString SystemFolder()
{
    wchar_t buffer[260] = {};
    const UINT length = ::GetWindowsDirectoryW(buffer, 260);
    if (length == 0 || length >= 260)
        return {};
    return QString::fromWCharArray(buffer, static_cast<qsizetype>(length));
}
