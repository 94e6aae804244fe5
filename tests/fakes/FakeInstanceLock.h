#pragma once

#include "platform/InstanceLock.h"

#include <QStringList>

// A lock in the state the test gives; records the tokens of the activation requests made
// through it. requestActivation fails while `reachable` is false.
class FakeInstanceLock : public InstanceLock
{
public:
    explicit FakeInstanceLock(State state)
        : m_state(state)
    {}

    State state() const override { return m_state; }
    bool requestActivation(const QString &token) override
    {
        requests << token;
        return reachable;
    }

    bool reachable = true;
    QStringList requests;

private:
    State m_state;
};
