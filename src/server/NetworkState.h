#pragma once

#include <memory>

// The platform's view of the machine's internet connection.
class NetworkState
{
public:
    virtual ~NetworkState() = default;
    // True when some connection beyond this machine exists. Must send no traffic.
    virtual bool isConnected() const = 0;
};

std::unique_ptr<NetworkState> CreatePlatformNetworkState();
