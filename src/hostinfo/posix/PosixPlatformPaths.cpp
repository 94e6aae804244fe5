#include "hostinfo/PlatformPaths.h"

#include <QFile>

QString ExecutableFilePath()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// The nearest thing Linux has to the Windows folder: the folder of the system-wide
// settings files that programs of the Windows folder's era kept there (WIN.INI,
// SYSTEM.INI). Fixed by the file-system hierarchy, so it needs no lookup.
QString SystemFolder()
{
    return QStringLiteral("/etc");
}
