#pragma once

#include "server/NetworkState.h"

#include <QByteArray>
#include <QSet>
#include <QString>

// Linux: connected when a default route (IPv4 or IPv6) leads through an interface,
// other than loopback, that is up with its link up. Read from the kernel's tables in
// /proc/net and /sys/class/net; nothing is sent.
class PosixNetworkState : public NetworkState
{
public:
    // root replaces "/" for tests that lay out their own tables.
    explicit PosixNetworkState(const QString &root = QStringLiteral("/"));
    bool isConnected() const override;

    // Interfaces that carry a usable default route in /proc/net/route text.
    static QSet<QByteArray> ipv4DefaultRouteInterfaces(const QByteArray &table);
    // The same for /proc/net/ipv6_route text.
    static QSet<QByteArray> ipv6DefaultRouteInterfaces(const QByteArray &table);
    // Whether an interface is administratively up, not loopback, and has its link
    // up, from the texts of /sys/class/net/<if>/flags, operstate and carrier.
    // (The flags file holds no IFF_RUNNING; the operational state stands for it.
    // Point-to-point links often report "unknown" and then count by their carrier.)
    static bool isUsableInterface(const QByteArray &flags, const QByteArray &operstate,
                                  const QByteArray &carrier);

private:
    QString m_root;
};
