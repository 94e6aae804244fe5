/*
 * Answers MachineIdentity questions on Linux from kernel and C library calls: statfs for a
 * volume's file-system ID, the password database for the effective user's name and gethostname for
 * the computer name. mountRootFor first turns a drive text into a mount root, and volumeSerial
 * works only on what it accepts. Names are decoded with Qt's local file-name encoding.
 */
#include "hostinfo/posix/PosixMachineIdentity.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

std::unique_ptr<MachineIdentity> CreatePlatformMachineIdentity()
{
    return std::make_unique<PosixMachineIdentity>();
}

QString PosixMachineIdentity::mountRootFor(const QString &drive)
{
    static const QRegularExpression driveC(QStringLiteral("^[Cc]:[\\\\/]$"));
    if (driveC.match(drive).hasMatch())
        return QStringLiteral("/");
    if (!drive.startsWith(QLatin1Char('/')) || !drive.endsWith(QLatin1Char('/')))
        return {};
    // A mount root is a directory whose parent lies on another device, or "/" itself.
    const QByteArray path = QFile::encodeName(drive);
    // Appending ".." gives the parent, for example "/mnt/usb/.."; for "/" that parent is "/"
    // itself.
    const QByteArray parent = path + "..";
    struct stat self
    {};
    struct stat up
    {};
    if (::stat(path.constData(), &self) != 0 || !S_ISDIR(self.st_mode) ||
        ::stat(parent.constData(), &up) != 0)
        return {};
    // The same device and inode means the path is its own parent, which only "/" is. A different
    // device means a mount point, and the same device otherwise means a plain folder.
    const bool isRoot = self.st_dev == up.st_dev && self.st_ino == up.st_ino;
    if (self.st_dev == up.st_dev && !isRoot)
        return {};
    return drive;
}

std::optional<quint32> PosixMachineIdentity::volumeSerial(const QString &drive) const
{
    const QString root = mountRootFor(drive);
    if (root.isEmpty())
        return std::nullopt;
    struct statfs info
    {};
    if (::statfs(QFile::encodeName(root).constData(), &info) != 0)
        return std::nullopt;
    int halves[2];
    static_assert(sizeof(halves) == sizeof(info.f_fsid));
    std::memcpy(halves, &info.f_fsid, sizeof(halves));
    // XOR folds the 64-bit ID into 32 bits: halves 0x00000001 and 0x00000003 give 0x00000002.
    const quint32 serial = static_cast<quint32>(halves[0]) ^ static_cast<quint32>(halves[1]);
    if (halves[0] == 0 && halves[1] == 0)
        return std::nullopt;
    return serial;
}

QString PosixMachineIdentity::loginName() const
{
    const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
    for (;;) {
        struct passwd entry
        {};
        struct passwd *found = nullptr;
        const int rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit, so the buffer doubles from the sysconf hint or 1024
        // bytes. Once it reaches 1 MiB, ERANGE falls through and is returned as a failure.
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !found->pw_name)
            return {};
        return QFile::decodeName(found->pw_name);
    }
}

QString PosixMachineIdentity::computerName() const
{
    char name[HOST_NAME_MAX + 1] = {};
    // One byte is held back so that the zeroed last character ends the name even if gethostname
    // truncates it without a terminator.
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return ShortHostName(QFile::decodeName(name));
}

QString PosixMachineIdentity::ShortHostName(const QString &hostName)
{
    // A section up to index 0 is the text before the first dot, so "box.lan" gives "box".
    return hostName.section(QLatin1Char('.'), 0, 0);
}
