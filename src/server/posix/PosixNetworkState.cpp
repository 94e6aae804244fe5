/*
 * Decides whether this Linux machine is online by reading kernel tables under m_root. isConnected
 * collects interface names from the IPv4 and IPv6 route tables that carry an up, non-rejecting
 * default route other than "lo". It then checks each name's flags, operstate and carrier files
 * under sys/class/net, and the first usable one makes the answer true. The static parsers take
 * plain text, so tests can hand them tables directly. A file that is missing or cannot be read
 * yields no names and therefore false.
 */
#include "server/posix/PosixNetworkState.h"

#include <QDir>
#include <QFile>

#include <net/if.h>

namespace {

// Route flags of the kernel's tables (linux/route.h, linux/ipv6_route.h).
constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // At most 1 MiB (1024 * 1024 bytes) is read. A file that cannot be opened gives empty text,
    // which the parsers treat as a table without routes.
    return file.read(1024 * 1024);
}

QList<QByteArray> fields(const QByteArray &line)
{
    // simplified() turns runs of spaces and tabs into single spaces, so the columns split cleanly.
    // An empty line becomes one empty field and fails every size check.
    return line.simplified().split(' ');
}

} // namespace

PosixNetworkState::PosixNetworkState(const QString &root)
    : m_root(root)
{}

QSet<QByteArray> PosixNetworkState::ipv4DefaultRouteInterfaces(const QByteArray &table)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    QSet<QByteArray> result;
    const QList<QByteArray> lines = table.split('\n');
    // Starts at 1 to skip the header line of /proc/net/route.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = fields(lines[i]);
        if (f.size() < 8)
            continue;
        bool ok = false;
        // The flags column is hexadecimal: "0003" gives 3, which has the up bit and lacks the
        // reject bit.
        const unsigned flags = f[3].toUInt(&ok, 16);
        // A default route has both its destination and its mask at 00000000.
        if (!ok || f[1] != "00000000" || f[7] != "00000000")
            continue;
        if ((flags & kRouteUp) && !(flags & kRouteReject) && f[0] != "lo")
            result.insert(f[0]);
    }
    return result;
}

QSet<QByteArray> PosixNetworkState::ipv6DefaultRouteInterfaces(const QByteArray &table)
{
    // dest destlen src srclen nexthop metric refcnt use flags iface
    QSet<QByteArray> result;
    const QList<QByteArray> lines = table.split('\n');
    // ipv6_route has no header line, so every line is examined.
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = fields(line);
        if (f.size() < 10)
            continue;
        bool ok = false;
        const unsigned flags = f[8].toUInt(&ok, 16);
        // The default route is a destination of 32 hex zeros with a prefix length of "00".
        if (!ok || f[0] != QByteArray(32, '0') || f[1] != "00")
            continue;
        if ((flags & kRouteUp) && !(flags & kRouteReject) && f[9] != "lo")
            result.insert(f[9]);
    }
    return result;
}

bool PosixNetworkState::isUsableInterface(const QByteArray &flags, const QByteArray &operstate,
                                          const QByteArray &carrier)
{
    QByteArray text = flags.trimmed();
    // The sysfs flags file is written like "0x1003"; the prefix is cut off before the text is
    // parsed as hexadecimal.
    if (text.startsWith("0x") || text.startsWith("0X"))
        text = text.mid(2);
    bool ok = false;
    const unsigned value = text.toUInt(&ok, 16);
    if (!ok || !(value & IFF_UP) || (value & IFF_LOOPBACK))
        return false;
    const QByteArray state = operstate.trimmed();
    // With flags 0x1003, IFF_UP is set and IFF_LOOPBACK is not, so operstate decides: "up" counts,
    // and "unknown" counts only when carrier is "1".
    return state == "up" || (state == "unknown" && carrier.trimmed() == "1");
}

bool PosixNetworkState::isConnected() const
{
    const QDir root(m_root);
    QSet<QByteArray> candidates =
        ipv4DefaultRouteInterfaces(readSmallFile(root.filePath(QStringLiteral("proc/net/route"))));
    // The union holds each name once, even when it carries both an IPv4 and an IPv6 default route.
    candidates.unite(ipv6DefaultRouteInterfaces(
        readSmallFile(root.filePath(QStringLiteral("proc/net/ipv6_route")))));
    for (const QByteArray &name : std::as_const(candidates)) {
        // A name containing '/' or starting with '.' would point outside sys/class/net/<name>, so
        // it is skipped.
        if (name.contains('/') || name.startsWith('.'))
            continue;
        const QString dir =
            root.filePath(QStringLiteral("sys/class/net/") + QString::fromLatin1(name) + u'/');
        // One usable interface is enough; the remaining names are not read.
        if (isUsableInterface(readSmallFile(dir + u"flags"_qs),
                              readSmallFile(dir + u"operstate"_qs),
                              readSmallFile(dir + u"carrier"_qs)))
            return true;
    }
    return false;
}

std::unique_ptr<NetworkState> CreatePlatformNetworkState()
{
    return std::make_unique<PosixNetworkState>();
}
