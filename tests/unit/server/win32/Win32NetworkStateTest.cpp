/*
 * Checks that Win32NetworkState and IsInternetConnected agree with InternetGetConnectedState, and
 * that KELVARO_NETWORK_STATE set to offline or online overrides the system's answer.
 */
#include "server/win32/Win32NetworkState.h"
#include "server/ServerTransport.h"

#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <wininet.h>

// The system's own answer, whatever it is, and the override on top of it.
TEST(Win32NetworkState, FollowsTheSystemAndGivesWayToTheOverride)
{
    DWORD flags = 0;
    // Asked live, so the test holds whether or not the machine is online.
    const bool system = ::InternetGetConnectedState(&flags, 0);
    EXPECT_EQ(Win32NetworkState().isConnected(), system);
    {
        ScopedEnvironmentVariable unset("KELVARO_NETWORK_STATE", nullptr);
        EXPECT_EQ(IsInternetConnected(), system);
    }
    {
        ScopedEnvironmentVariable offline("KELVARO_NETWORK_STATE", "offline");
        EXPECT_FALSE(IsInternetConnected());
    }
    {
        ScopedEnvironmentVariable online("KELVARO_NETWORK_STATE", "online");
        EXPECT_TRUE(IsInternetConnected());
    }
}
