#pragma once

#include "server/NetworkState.h"

// Windows: connected when InternetGetConnectedState says so (a modem, a LAN or a proxy
// connection). It asks the system's own view and sends nothing.
class Win32NetworkState : public NetworkState
{
public:
    bool isConnected() const override;
};
