/*
 * Checks how the host's names and paths are split and combined: a program name without its
 * extension, a folder and file name taken from a full path, and the values a TSystemInformation
 * fills in from the running program and the machine identity. A FakeMachineIdentity installed
 * through ScopedMachineIdentity supplies the login name. That makes the user's INI file name
 * checkable, along with how often the login is read, since Refresh reads it again. The last case
 * checks that CreateSystemInfo sets the global SystemInfo once and keeps that instance on a second
 * call.
 */
#include "hostinfo/TSystemInformation.h"
#include "hostinfo/HostInfo.h"
#include "hostinfo/ScopedMachineIdentity.h"

#include "fakes/FakeMachineIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A path written with "/" in the platform's own spelling.
QString native(const char *path)
{
    // The tables are written with forward slashes. Converting them here lets the same rows be
    // compared on Windows, where the functions answer with backslashes.
    return QDir::toNativeSeparators(QString::fromLatin1(path));
}

// The operating system's folder, as told apart from the program: /etc on Linux, the folder
// Windows names in its environment.
QString systemFolder()
{
#ifdef _WIN32
    // Read at run time and compared without regard to case, because the spelling of the folder's
    // name may differ between the environment and the function.
    return qEnvironmentVariable("WINDIR");
#else
    return QStringLiteral("/etc");
#endif
}

TEST(TSystemInformation, ProgramNameIsTheNameWithoutItsExtension)
{
    const struct
    {
        const char *exeName;
        const char *programName;
    } cases[] = {
        {"x.exe", "x"},
        {"kelvaro", "kelvaro"}, // not cut to "kel"
        {"Relicor.EXE", "Relicor"},
        {"kelvaro.bin.old", "kelvaro.bin"},
        {"abc", "abc"},
        {".hidden", ".hidden"},
        {"trailing.", "trailing"},
        {"", ""},
    };
    // Only the last dot starts the extension, so a name with two dots keeps everything before the
    // last one. A name that is only a leading dot and a word stays whole, and a trailing dot goes
    // away with its empty extension.
    for (const auto &c : cases)
        EXPECT_EQ(TSystemInformation::ProgramNameOf(QString::fromLatin1(c.exeName)),
                  QString::fromLatin1(c.programName))
            << c.exeName;
}

TEST(HostPaths, SplitOnTheLastSeparator)
{
    const struct
    {
        const char *path;
        const char *dir;
        const char *name;
    } cases[] = {
        {"/opt/apps/x.exe", "/opt/apps", "x.exe"},
        {"/kelvaro", "", "kelvaro"}, // a program in the root
        {"kelvaro", "", "kelvaro"},  // no separator at all
        {"/opt/app.d/kelvaro", "/opt/app.d", "kelvaro"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        // An empty folder part is expected both for a bare name and for a file in the root, so the
        // root case gives "" and not "/".
        EXPECT_EQ(ProgramDirOf(native(c.path)), native(c.dir)) << c.path;
        EXPECT_EQ(ExeNameOf(native(c.path)), native(c.name)) << c.path;
    }
}

TEST(HostPaths, TheRunningProgram)
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    EXPECT_EQ(GetExeName(), self.fileName());
    EXPECT_EQ(GetProgramDir(), QDir::toNativeSeparators(self.absolutePath()));
    EXPECT_EQ(GetWindowsDir().toLower(), systemFolder().toLower());
}

TEST(TSystemInformation, FillsEveryFieldFromTheHost)
{
    FakeMachineIdentity fake;
    fake.login = QStringLiteral("a-login-name-longer-than-fifteen");
    ScopedMachineIdentity scope(fake);

    // Built after the scope is in place, so its constructor reads the fake's login and not the
    // machine's.
    const TSystemInformation info;
    const QString dir = GetProgramDir();
    const QString name = GetExeName();
    // The files are named after the program without its extension (test programs on Windows
    // have one).
    const QString program = QFileInfo(name).completeBaseName();
    const QString sep = QDir::separator();
    EXPECT_EQ(info.ExeName(), name);
    EXPECT_EQ(info.UserName(), fake.login);
    EXPECT_EQ(info.ProgramPath(), dir);
    EXPECT_EQ(info.WindowsPath().toLower(), systemFolder().toLower());
    EXPECT_EQ(info.ProgramIniFile(), dir + sep + program + QStringLiteral(".INI"));
    // The login is longer than fifteen characters and must appear whole in the file name, so no
    // length limit may be applied to it.
    EXPECT_EQ(info.UserIniFile(),
              dir + sep + QStringLiteral("a-login-name-longer-than-fifteen.INI"));
    EXPECT_EQ(info.ProgramHelpFile(), dir + sep + program + QStringLiteral(".HLP"));
    EXPECT_EQ(info.WindowsHelpFile(), info.WindowsPath() + sep + QStringLiteral("WIN32.HLP"));
}

TEST(TSystemInformation, RefreshReadsAgainAndAnUnreadableLoginLeavesABareSuffix)
{
    FakeMachineIdentity fake;
    ScopedMachineIdentity scope(fake);
    TSystemInformation info;
    EXPECT_EQ(info.UserName(), QStringLiteral("jdoe"));
    fake.login.clear();
    // Refresh reads the identity again. That makes two login reads in all, one from the
    // constructor and one from here.
    info.Refresh();
    EXPECT_EQ(info.UserName(), QString());
    // With an empty login, the user's INI file is only the extension, placed in the program
    // folder.
    EXPECT_EQ(info.UserIniFile(), GetProgramDir() + QDir::separator() + QStringLiteral(".INI"));
    EXPECT_EQ(fake.loginNameCalls, 2);
}

TEST(TSystemInformation, CreateSystemInfoMakesOneInstance)
{
    // Expects that no earlier test in this program has created SystemInfo. The instance is left in
    // place, so any later test would find it already set.
    EXPECT_EQ(SystemInfo, nullptr);
    CreateSystemInfo();
    ASSERT_NE(SystemInfo, nullptr);
    TSystemInformation *first = SystemInfo;
    CreateSystemInfo();
    EXPECT_EQ(SystemInfo, first);
    EXPECT_EQ(SystemInfo->ExeName(), GetExeName());
}

} // namespace
