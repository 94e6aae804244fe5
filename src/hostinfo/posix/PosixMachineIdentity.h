#pragma once

#include "hostinfo/MachineIdentity.h"

// Linux answers.
//
// Volume serial: "C:\" (also "C:/", any letter case) stands for the file system
// that holds "/"; other drive letters have no volume. An absolute path ending in
// "/" that is the root of a mounted file system ("/", "/mnt/usb/") names that file
// system, as a mounted-folder root does on Windows; any other text has no volume.
// The serial is the file system ID that statfs() reports (f_fsid), its two 32-bit
// halves XOR-ed together. Readable without privileges, and stable across runs and
// reboots where the file system derives it from its UUID: ext4 (the fold of its
// UUID's four words), btrfs, f2fs and others. XFS derives it from the device
// number, which holds while the disk stays where it is. A file system that reports
// ID 0 gives no serial rather than a "0" shared by every such machine.
//
// Login name: the password-database entry of the effective user, whole.
// Computer name: the kernel's host name (gethostname) up to its first ".": a host name may
// carry its domain, a computer name does not.
class PosixMachineIdentity : public MachineIdentity
{
public:
    std::optional<quint32> volumeSerial(const QString &drive) const override;
    QString loginName() const override;
    QString computerName() const override;

    // A host name up to its first ".", whole when it has none.
    static QString ShortHostName(const QString &hostName);

    // The mount root that `drive` stands for, or an empty text.
    static QString mountRootFor(const QString &drive);
};
