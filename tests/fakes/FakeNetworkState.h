#pragma once

#include "server/NetworkState.h"

// A network state with a fixed answer; counts how often it was asked.
class FakeNetworkState : public NetworkState
{
public:
    explicit FakeNetworkState(bool connected)
        : m_connected(connected)
    {}
    bool isConnected() const override
    {
        ++m_asked;
        return m_connected;
    }
    int asked() const { return m_asked; }

private:
    bool m_connected;
    mutable int m_asked = 0;
};
