#include "hostinfo/PlatformPaths.h"

#include <QDir>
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

// ${XDG_STATE_HOME:-~/.local/state}; a relative XDG_STATE_HOME is ignored, as the base
// directory rules ask. Qt names no state location, so the rule is applied here.
QString UserStateFolder()
{
    const QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!base.isEmpty() && !QDir::isRelativePath(base))
        return base;
    return QDir::homePath() + QStringLiteral("/.local/state");
}
