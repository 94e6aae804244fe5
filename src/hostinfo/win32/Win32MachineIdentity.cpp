/*
 * Answers MachineIdentity questions on Windows with GetVolumeInformationW, GetUserNameW and
 * GetComputerNameW, turning a failed call into nullopt or an empty text.
 */
#include "hostinfo/win32/Win32MachineIdentity.h"

#include <windows.h>

#include <lmcons.h>
#include <vector>

std::unique_ptr<MachineIdentity> CreatePlatformMachineIdentity()
{
    return std::make_unique<Win32MachineIdentity>();
}

std::optional<quint32> Win32MachineIdentity::volumeSerial(const QString &drive) const
{
    DWORD serial = 0;
    DWORD maximumComponentLength = 0;
    DWORD fileSystemFlags = 0;
    if (!::GetVolumeInformationW(reinterpret_cast<const wchar_t *>(drive.utf16()), nullptr, 0,
                                 &serial, &maximumComponentLength, &fileSystemFlags, nullptr, 0))
        return std::nullopt;
    // DWORD is 32 bits, so the serial converts without loss.
    return quint32(serial);
}

QString Win32MachineIdentity::loginName() const
{
    // UNLEN is the longest name the platform gives a user; should a name still not fit, the
    // call says how much it needs.
    std::vector<wchar_t> buffer(UNLEN + 1);
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(buffer.size());
        if (::GetUserNameW(buffer.data(), &size))
            return QString::fromWCharArray(buffer.data());
        // A failure other than a short buffer, or a needed size that is no larger, ends the
        // attempt. Otherwise the buffer takes the size the call asked for, up to four tries.
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= buffer.size())
            return {};
        buffer.resize(size);
    }
    return {};
}

QString Win32MachineIdentity::computerName() const
{
    wchar_t buffer[16] = {};
    DWORD size = 16;
    if (!::GetComputerNameW(buffer, &size))
        return {};
    // On success, size holds the characters written, without the terminating null.
    return QString::fromWCharArray(buffer, static_cast<qsizetype>(size));
}
