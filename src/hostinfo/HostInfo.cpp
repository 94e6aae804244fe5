/*
 * Routes identity questions through a replaceable MachineIdentity backend and path questions
 * through the platform path functions, then shapes the raw answers with pure formatters.
 * identity() prefers the override that SetMachineIdentity sets and otherwise uses a platform
 * backend built once. Version text comes from reading the file's version resource, taking its
 * fixed file info and filling a printf-like template.
 */
#include "hostinfo/HostInfo.h"

#include "hostinfo/PlatformPaths.h"
#include "version/VersionResourceReader.h"

#include <utility>

namespace {

MachineIdentity *identityOverride = nullptr;

const MachineIdentity &identity()
{
    if (identityOverride)
        return *identityOverride;
    // Built on the first call that finds no override and then kept; static initialization runs
    // only once.
    static const std::unique_ptr<MachineIdentity> platform = CreatePlatformMachineIdentity();
    return *platform;
}

} // namespace

MachineIdentity *SetMachineIdentity(MachineIdentity *identity)
{
    // exchange hands back the previous override, which ScopedMachineIdentity keeps so it can
    // restore it.
    return std::exchange(identityOverride, identity);
}

QString FormatVolumeSerial(quint32 serial, bool AsHex)
{
    if (!AsHex)
        return QString::number(serial);
    const auto half = [](quint32 v) {
        return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
    };
    // Upper 16 bits come first: 0x1234ABCD gives "1234 - ABCD", and in decimal it gives
    // "305441741".
    return half(serial >> 16) + QStringLiteral(" - ") + half(serial & 0xFFFFu);
}

QString GetVolumeSerial(const QString &Drive, bool AsHex)
{
    const std::optional<quint32> serial = identity().volumeSerial(Drive);
    return serial ? FormatVolumeSerial(*serial, AsHex) : QString();
}

QString GetLoginName()
{
    return identity().loginName();
}

QString GetComputerName()
{
    return identity().computerName();
}

QString FormatFileVersion(const QString &fmt, const std::array<quint16, 4> &version)
{
    QString out;
    out.reserve(fmt.size() + 16);
    std::size_t next = 0;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (++i == fmt.size())
            return {};
        const char16_t item = fmt.at(i).unicode();
        if (item == u'%') {
            out += QLatin1Char('%');
            continue;
        }
        if (next == version.size())
            return {};
        const quint16 value = version[next++];
        switch (item) {
        case u'd':
        case u'i':
        case u'u':
            out += QString::number(value);
            break;
        case u'x':
            out += QString::number(value, 16);
            break;
        case u'X':
            out += QString::number(value, 16).toUpper();
            break;
        default:
            return {};
        }
    }
    return out;
}

QString GetFileVersion(const QString &FileName, const QString &fmt)
{
    const VersionResourceReader &reader = CurrentVersionResourceReader();
    const std::optional<QByteArray> resource = reader.read(FileName);
    if (!resource)
        return {};
    const std::optional<FixedFileInfo> fixed = reader.fixedFileInfo(*resource);
    if (!fixed)
        return {};
    return FormatFileVersion(fmt, fixed->fileVersion);
}

QString ProgramDirOf(const QString &path)
{
    const qsizetype at = path.lastIndexOf(NativePathSeparator);
    // "/opt/kelvaro/x" gives "/opt/kelvaro"; "/x" gives an empty folder because its separator sits
    // at index 0.
    return at < 0 ? QString() : path.left(at);
}

QString ExeNameOf(const QString &path)
{
    // With no separator, lastIndexOf gives -1, so mid(0) returns the whole path.
    return path.mid(path.lastIndexOf(NativePathSeparator) + 1);
}

QString GetProgramDir()
{
    return ProgramDirOf(ExecutableFilePath());
}

QString GetExeName()
{
    return ExeNameOf(ExecutableFilePath());
}

QString GetWindowsDir()
{
    return SystemFolder();
}
