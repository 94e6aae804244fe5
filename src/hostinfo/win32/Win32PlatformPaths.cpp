#include "hostinfo/PlatformPaths.h"

#include <QDir>
#include <QStandardPaths>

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

// %LOCALAPPDATA%: the user's folder for what stays on this machine; Qt's generic data location
// names the same folder when the variable is missing.
QString UserStateFolder()
{
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (!local.isEmpty() && !QDir::isRelativePath(local))
        return QDir::fromNativeSeparators(local);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}
