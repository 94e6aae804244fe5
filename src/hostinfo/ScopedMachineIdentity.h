#pragma once

#include "hostinfo/HostInfo.h"

// Puts another identity backend behind GetVolumeSerial, GetLoginName and
// GetComputerName for as long as it lives, then restores the previous one.
// Meant for tests; the backend must outlive the scope.
class ScopedMachineIdentity
{
public:
    explicit ScopedMachineIdentity(MachineIdentity &identity)
        : m_previous(SetMachineIdentity(&identity))
    {}
    ~ScopedMachineIdentity() { SetMachineIdentity(m_previous); }

    ScopedMachineIdentity(const ScopedMachineIdentity &) = delete;
    ScopedMachineIdentity &operator=(const ScopedMachineIdentity &) = delete;

private:
    MachineIdentity *m_previous;
};
