#include "hostinfo/PlatformPaths.h"
#include "version/win32/Win32ModuleFileName.h"

#include <QDir>
#include <QStandardPaths>

#include <windows.h>

QString ExecutableFilePath()
{
    return OwnModuleFileName();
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
