#include "codepage/SystemCodePage.h"
#include "fakes/FakeCodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemCodePage, AScopedCodePageStandsInAndGoes)
{
    const SystemCodePage &platform = CurrentCodePage();
    {
        const FakeCodePage fake;
        const ScopedCodePage scope(fake);
        EXPECT_EQ(&CurrentCodePage(), &fake);
        {
            const FakeCodePage inner;
            const ScopedCodePage innerScope(inner);
            EXPECT_EQ(&CurrentCodePage(), &inner);
        }
        EXPECT_EQ(&CurrentCodePage(), &fake);
    }
    EXPECT_EQ(&CurrentCodePage(), &platform);
}

} // namespace
