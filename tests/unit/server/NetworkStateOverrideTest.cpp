// KELVARO_NETWORK_STATE decides before the platform is asked, on every platform.
#include "server/ServerTransport.h"

#include "fakes/FakeNetworkState.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

namespace {

// One row: the variable's value (nullptr leaves it unset), what the fake platform reports, the
// expected answer, and whether the platform should have been asked.
struct OverrideCase
{
    const char *value;
    bool platform;
    bool expected;
    bool platformAsked;
};

class IsInternetConnectedTest : public ::testing::TestWithParam<OverrideCase>
{};

TEST_P(IsInternetConnectedTest, EnvironmentOverridesPlatform)
{
    const OverrideCase &c = GetParam();
    ScopedEnvironmentVariable env("KELVARO_NETWORK_STATE", c.value);
    FakeNetworkState platform(c.platform);
    EXPECT_EQ(IsInternetConnected(platform), c.expected);
    // asked() counts queries; only whether any happened matters here.
    EXPECT_EQ(platform.asked() > 0, c.platformAsked);
}

// "online" and "offline" decide alone, whatever their case ("OFFLINE"), and the platform goes
// unasked; an unset, empty or unrecognized value ("maybe") falls back to what the platform
// reports.
INSTANTIATE_TEST_SUITE_P(Overrides, IsInternetConnectedTest,
                         ::testing::Values(OverrideCase{nullptr, true, true, true},
                                           OverrideCase{nullptr, false, false, true},
                                           OverrideCase{"online", false, true, false},
                                           OverrideCase{"offline", true, false, false},
                                           OverrideCase{"OFFLINE", true, false, false},
                                           OverrideCase{"", true, true, true},
                                           OverrideCase{"maybe", false, false, true}));

// The overload that asks the real platform still obeys the variable, so its result is fixed
// whatever the machine's network state.
TEST(IsInternetConnected, PlatformDefaultHonoursOverride)
{
    {
        ScopedEnvironmentVariable env("KELVARO_NETWORK_STATE", "offline");
        EXPECT_FALSE(IsInternetConnected());
    }
    {
        ScopedEnvironmentVariable env("KELVARO_NETWORK_STATE", "online");
        EXPECT_TRUE(IsInternetConnected());
    }
}

} // namespace
