#pragma once

#include "hostinfo/MachineIdentity.h"

#include <QMap>

// Fixed answers for the identity functions, counted so tests can see that every
// call asks afresh. A drive missing from `serials` has no volume; empty names
// stand for names that cannot be read.
class FakeMachineIdentity : public MachineIdentity
{
public:
    QMap<QString, quint32> serials{{QStringLiteral("C:\\"), 0x00A1000Fu}};
    QString login = QStringLiteral("jdoe");
    QString computer = QStringLiteral("WORKSTATION");

    mutable int volumeSerialCalls = 0;
    mutable int loginNameCalls = 0;
    mutable int computerNameCalls = 0;

    std::optional<quint32> volumeSerial(const QString &drive) const override
    {
        ++volumeSerialCalls;
        const auto found = serials.constFind(drive);
        return found == serials.constEnd() ? std::nullopt : std::optional<quint32>(*found);
    }
    QString loginName() const override
    {
        ++loginNameCalls;
        return login;
    }
    QString computerName() const override
    {
        ++computerNameCalls;
        return computer;
    }
};
