#pragma once

#include "hostinfo/MachineIdentity.h"

// Windows answers, from the platform's own calls.
//
// Volume serial: GetVolumeInformationW on the root path as given ("C:\"); only the serial
// is asked for.
// Login name: GetUserNameW, into a buffer that holds any user name (so a name of 16 or more
// characters comes back whole).
// Computer name: GetComputerNameW into a buffer of 16 characters, its null included: the
// machine's short network name, which the platform keeps to 15 characters.
class Win32MachineIdentity : public MachineIdentity
{
public:
    std::optional<quint32> volumeSerial(const QString &drive) const override;
    QString loginName() const override;
    QString computerName() const override;
};
