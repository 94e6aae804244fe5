/*
 * Checks the Windows backend of the machine identity and the program's paths against what Windows
 * reports by other routes. The volume serial is compared with one read through an opened volume
 * handle. The login and computer names are compared with the environment, and the program and
 * system folders with Qt and SystemRoot. When the tests run under Wine, a pinned serial file and
 * the WINEUSERNAME variable let them set the expected values themselves and try names of chosen
 * lengths.
 */
#include "hostinfo/win32/Win32MachineIdentity.h"
#include "hostinfo/HostInfo.h"
#include "hostinfo/PlatformPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <windows.h>
// windows.h names its own GetComputerName.
#undef GetComputerName

namespace {

bool runsUnderWine()
{
    // Wine's ntdll exports wine_get_version and native Windows does not, so finding that export
    // marks the run as under Wine.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

QString environment(const wchar_t *name)
{
    wchar_t buffer[1024] = {};
    // If the value needs 1024 characters or more, the call returns the needed size rather than
    // copying it. The length check turns that, like a missing variable, into an empty text.
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, 1024);
    return length > 0 && length < 1024 ? QString::fromWCharArray(buffer, length) : QString();
}

// The serial as the volume's own handle reports it: a second road to the same number.
std::optional<quint32> serialByHandle(const wchar_t *root)
{
    // Access 0 with backup semantics opens the volume root for queries only, without asking for
    // read rights.
    const HANDLE volume = ::CreateFileW(root, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (volume == INVALID_HANDLE_VALUE)
        return std::nullopt;
    DWORD serial = 0;
    const BOOL ok =
        ::GetVolumeInformationByHandleW(volume, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0);
    ::CloseHandle(volume);
    return ok ? std::optional<quint32>(serial) : std::nullopt;
}

} // namespace

TEST(Win32MachineIdentity, VolumeSerialOfDriveC)
{
    const Win32MachineIdentity identity;
    const std::optional<quint32> serial = identity.volumeSerial(QStringLiteral("C:\\"));
    ASSERT_TRUE(serial.has_value());
    EXPECT_EQ(serial, serialByHandle(L"C:\\"));
    // Wine takes drive C's serial from this file (hexadecimal) when its server starts.
    QFile pinned(QStringLiteral("C:/.windows-serial"));
    if (pinned.open(QIODevice::ReadOnly)) {
        bool ok = false;
        // The file holds the serial in hexadecimal. A text that does not parse fails the case
        // rather than skipping it.
        const quint32 expected = pinned.readAll().trimmed().toUInt(&ok, 16);
        ASSERT_TRUE(ok);
        EXPECT_EQ(*serial, expected);
        // GetVolumeSerial with false must give the same number as plain decimal text.
        EXPECT_EQ(GetVolumeSerial(QStringLiteral("C:\\"), false), QString::number(expected));
    }
}

TEST(Win32MachineIdentity, DriveWithoutVolumeHasNoSerial)
{
    const DWORD drives = ::GetLogicalDrives();
    int unused = 25;
    // Searches down from Z (bit 25) for a letter with no drive and stops above C (bit 2), so A, B
    // and C are never chosen. If only C and D exist, bit 25 is clear and Z is used.
    while (unused > 2 && (drives & (1u << unused)))
        --unused;
    ASSERT_GT(unused, 2) << "every drive letter is in use";
    const QString root = QChar(u'A' + unused) + QStringLiteral(":\\");
    EXPECT_FALSE(Win32MachineIdentity().volumeSerial(root).has_value());
    // With true, the text form for a drive that has no volume is empty.
    EXPECT_EQ(GetVolumeSerial(root, true), QString());
}

TEST(Win32MachineIdentity, LoginNameIsWhole)
{
    // Wine answers with the name in WINEUSERNAME, read at each call; a name longer than the
    // 15 characters a 16-character buffer holds must come back whole.
    const QString own = environment(runsUnderWine() ? L"WINEUSERNAME" : L"USERNAME");
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(Win32MachineIdentity().loginName(), own);
    if (!runsUnderWine())
        return;
    // The names have 22 characters, exactly 16, and non-ASCII letters. Each overflows or fills a
    // 16-character buffer and must come back unchanged from both the class and GetLoginName.
    for (const wchar_t *name :
         {L"a-name-of-twenty-two-c", L"sixteen-letters!", L"Søren-Kierkegaard-Østergård-Æbelø"}) {
        ASSERT_TRUE(::SetEnvironmentVariableW(L"WINEUSERNAME", name));
        EXPECT_EQ(Win32MachineIdentity().loginName(), QString::fromWCharArray(name));
        EXPECT_EQ(GetLoginName(), QString::fromWCharArray(name));
    }
    ::SetEnvironmentVariableW(L"WINEUSERNAME", reinterpret_cast<const wchar_t *>(own.utf16()));
}

TEST(Win32MachineIdentity, ComputerNameIsTheShortNetworkName)
{
    const QString name = Win32MachineIdentity().computerName();
    ASSERT_FALSE(name.isEmpty());
    // The short network name is at most fifteen characters and must match COMPUTERNAME and the
    // free GetComputerName.
    EXPECT_LE(name.size(), 15);
    EXPECT_EQ(name, environment(L"COMPUTERNAME"));
    EXPECT_EQ(GetComputerName(), name);
}

TEST(Win32PlatformPaths, TheProgramAndTheWindowsFolder)
{
    const QString program = ExecutableFilePath();
    EXPECT_EQ(QDir::fromNativeSeparators(program), QCoreApplication::applicationFilePath());
    EXPECT_TRUE(program.contains(u'\\'));
    EXPECT_FALSE(program.contains(u'/'));
    EXPECT_TRUE(QFileInfo(program).isFile());
    // The full path uses backslashes only, so the program folder and exe name joined by a
    // backslash must rebuild it exactly.
    EXPECT_EQ(GetProgramDir() + u'\\' + GetExeName(), program);
    EXPECT_TRUE(GetExeName().endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive));

    const QString windows = GetWindowsDir();
    EXPECT_EQ(windows.compare(environment(L"SystemRoot"), Qt::CaseInsensitive), 0)
        << windows.toStdString();
    // No trailing backslash, so callers can add a separator and a file name.
    EXPECT_FALSE(windows.endsWith(u'\\'));
    EXPECT_TRUE(QFileInfo(windows).isDir());
}
