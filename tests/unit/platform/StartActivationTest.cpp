// The start's activation token is taken out of the environment at once, so that no later reader
// (a worker's name lookup, a child process) meets it changing; the X11 start's identifier stays
// for the toolkit.
#include "platform/StartActivation.h"

#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

namespace {

TEST(StartActivation, TheTokenIsTakenOutOfTheEnvironmentAndTheStartIdStays)
{
    const struct
    {
        const char *token; // nullptr: unset
        QString taken;
    } cases[] = {
        {"kelvaro-start-token-1", u"kelvaro-start-token-1"_qs},
        {"", QString()},
        {nullptr, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token ? c.token : "(unset)");
        const ScopedEnvironmentVariable token("XDG_ACTIVATION_TOKEN", c.token);
        const ScopedEnvironmentVariable startId("DESKTOP_STARTUP_ID", "kelvaro-start_TIME42");
        EXPECT_EQ(TakeStartActivationToken(), c.taken);
        EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
        EXPECT_EQ(qgetenv("DESKTOP_STARTUP_ID"), "kelvaro-start_TIME42");
        // Taken once: a second look finds nothing.
        EXPECT_EQ(TakeStartActivationToken(), QString());
    }
}

TEST(StartActivation, NoTokenOrNoWindowHandsNothingOn)
{
    EXPECT_FALSE(ActivateFirstWindow(nullptr, u"kelvaro-start-token-1"_qs));
    EXPECT_FALSE(ActivateFirstWindow(nullptr, QString()));
}

} // namespace
