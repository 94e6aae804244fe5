/*
 * Builds one process-wide TSystemInformation on request and fills it from the HostInfo queries.
 * The INI and help file paths are made by joining the program folder or the system folder with a
 * name.
 */
#include "hostinfo/TSystemInformation.h"

#include "hostinfo/HostInfo.h"
#include "hostinfo/PlatformPaths.h"

TSystemInformation *SystemInfo = nullptr;

void CreateSystemInfo()
{
    if (!SystemInfo)
        SystemInfo = new TSystemInformation; // reachable until the process ends
}

TSystemInformation::TSystemInformation(QObject *parent)
    : QObject(parent)
{
    Refresh();
}

QString TSystemInformation::ProgramNameOf(const QString &exeName)
{
    const qsizetype dot = exeName.lastIndexOf(QLatin1Char('.'));
    // The test dot > 0 keeps a leading dot whole: ".cfg" stays ".cfg", and "a.b.exe" gives "a.b".
    return dot > 0 ? exeName.left(dot) : exeName;
}

void TSystemInformation::Refresh()
{
    FExeName = GetExeName();
    FUserName = GetLoginName();
    FProgramPath = GetProgramDir();
    FWindowsPath = GetWindowsDir();

    // The four plain fields must be read first, because the paths below are built from them.
    const QString programBase = FProgramPath + NativePathSeparator + ProgramNameOf(FExeName);
    FProgramIniFile = programBase + QStringLiteral(".INI");
    FUserIniFile = FProgramPath + NativePathSeparator + FUserName + QStringLiteral(".INI");
    FProgramHelpFile = programBase + QStringLiteral(".HLP");
    FWindowsHelpFile = FWindowsPath + NativePathSeparator + QStringLiteral("WIN32.HLP");
}
