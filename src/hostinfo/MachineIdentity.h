#pragma once

#include <QString>

#include <memory>
#include <optional>

// What the host-information module asks the operating system about this machine
// and its user. Backends only ask; formatting and decisions stay with the callers.
class MachineIdentity
{
public:
    virtual ~MachineIdentity() = default;

    // The 32-bit serial number of the volume whose root is `drive`; nullopt when
    // there is no such volume or its number cannot be read.
    virtual std::optional<quint32> volumeSerial(const QString &drive) const = 0;
    // The effective user's login name, whole; empty when it cannot be read.
    virtual QString loginName() const = 0;
    // The machine's computer name: its own short name, without a network domain; empty when
    // it cannot be read.
    virtual QString computerName() const = 0;
};

// The backend of the platform this build runs on.
std::unique_ptr<MachineIdentity> CreatePlatformMachineIdentity();
