/*
 * Reports the result of InternetGetConnectedState and discards the connection-type flags it fills
 * in.
 */
#include "server/win32/Win32NetworkState.h"

#include <windows.h>

#include <wininet.h>

bool Win32NetworkState::isConnected() const
{
    DWORD flags = 0;
    return ::InternetGetConnectedState(&flags, 0);
}

std::unique_ptr<NetworkState> CreatePlatformNetworkState()
{
    return std::make_unique<Win32NetworkState>();
}
