/*
 * Checks the host-identity helpers. Volume serials are formatted in decimal and as two groups of
 * four hex digits. The getters for volume serial, login name and computer name return what the
 * backend reports. Each getter test installs a FakeMachineIdentity through ScopedMachineIdentity
 * for the life of its scope, and nested scopes each restore the backend that was active before
 * them.
 */
#include "hostinfo/HostInfo.h"
#include "hostinfo/ScopedMachineIdentity.h"

#include "fakes/FakeMachineIdentity.h"

#include <gtest/gtest.h>

namespace {

struct SerialCase
{
    quint32 serial;
    const char *decimal;
    const char *hex;
};

void PrintTo(const SerialCase &c, std::ostream *os)
{
    *os << c.hex;
}

class SerialFormat : public ::testing::TestWithParam<SerialCase>
{};

TEST_P(SerialFormat, DecimalAndHexForms)
{
    const SerialCase c = GetParam();
    // The hex form is always four digits, " - " and four more digits, 11 characters in all. For
    // example, 0x00A1000F gives "00A1 - 000F", and 10551311 in decimal.
    EXPECT_EQ(FormatVolumeSerial(c.serial, false), QString::fromLatin1(c.decimal));
    EXPECT_EQ(FormatVolumeSerial(c.serial, true), QString::fromLatin1(c.hex));
    EXPECT_EQ(FormatVolumeSerial(c.serial, true).size(), 11);
}

INSTANTIATE_TEST_SUITE_P(Serials, SerialFormat,
                         ::testing::Values(SerialCase{0u, "0", "0000 - 0000"},
                                           SerialCase{0xFFFFFFFFu, "4294967295", "FFFF - FFFF"},
                                           SerialCase{0x00A1000Fu, "10551311", "00A1 - 000F"},
                                           // top bit set: unsigned, never negative
                                           SerialCase{0x80000000u, "2147483648", "8000 - 0000"},
                                           SerialCase{0x0000ABCDu, "43981", "0000 - ABCD"}));

TEST(GetVolumeSerial, FormatsWhatTheBackendReports)
{
    FakeMachineIdentity fake;
    fake.serials = {{QStringLiteral("C:\\"), 0xDEADBEEFu}};
    ScopedMachineIdentity scope(fake);
    EXPECT_EQ(GetVolumeSerial(QStringLiteral("C:\\"), false), QStringLiteral("3735928559"));
    EXPECT_EQ(GetVolumeSerial(QStringLiteral("C:\\"), true), QStringLiteral("DEAD - BEEF"));
    EXPECT_EQ(fake.volumeSerialCalls, 2); // asked afresh each time
}

TEST(GetVolumeSerial, DriveWithoutVolumeIsEmptyInBothForms)
{
    // The fake holds no serials, so this drive has no volume.
    FakeMachineIdentity fake;
    ScopedMachineIdentity scope(fake);
    EXPECT_EQ(GetVolumeSerial(QStringLiteral("Q:\\"), false), QString());
    EXPECT_EQ(GetVolumeSerial(QStringLiteral("Q:\\"), true), QString());
}

TEST(ScopedMachineIdentity, RestoresThePreviousBackend)
{
    FakeMachineIdentity outer;
    outer.login = QStringLiteral("outer");
    FakeMachineIdentity inner;
    inner.login = QStringLiteral("inner");
    // Read before any scope, so the last check compares against the backend that was in place when
    // the test started.
    const QString platformLogin = GetLoginName();
    {
        ScopedMachineIdentity a(outer);
        {
            ScopedMachineIdentity b(inner);
            EXPECT_EQ(GetLoginName(), QStringLiteral("inner"));
        }
        EXPECT_EQ(GetLoginName(), QStringLiteral("outer"));
    }
    EXPECT_EQ(GetLoginName(), platformLogin);
}

TEST(GetLoginName, LongNamesComeBackWhole)
{
    FakeMachineIdentity fake;
    ScopedMachineIdentity scope(fake);
    // Names on either side of 16 characters, and one of 42, must come back unshortened.
    for (const QString &name : {QStringLiteral("abcdefghijklmno"),  // 15
                                QStringLiteral("abcdefghijklmnop"), // 16
                                QStringLiteral("a.very.long.login.name.of.forty.characters")}) {
        fake.login = name;
        EXPECT_EQ(GetLoginName(), name);
    }
    // An empty login comes back empty.
    fake.login.clear();
    EXPECT_EQ(GetLoginName(), QString());
}

TEST(GetComputerName, TheBackendsNameWhole)
{
    FakeMachineIdentity fake;
    ScopedMachineIdentity scope(fake);
    // The list includes a name longer than fifteen characters and an empty one, and each must come
    // back exactly as set.
    for (const QString &name :
         {QStringLiteral("WORKSTATION"), QStringLiteral("build-agent-07"),
          QStringLiteral("a-computer-name-longer-than-fifteen-characters"), QString()}) {
        fake.computer = name;
        EXPECT_EQ(GetComputerName(), name);
    }
}

} // namespace
