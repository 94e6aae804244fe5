// The Linux backend of the machine's identity, on this machine.
#include "hostinfo/posix/PosixMachineIdentity.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(PosixMachineIdentity, DriveCIsTheRootFileSystemInAnySpelling)
{
    // The ID of the root file system is the reference. A machine whose root reports no ID skips
    // the case rather than failing it.
    PosixMachineIdentity identity;
    const std::optional<quint32> root = identity.volumeSerial(QStringLiteral("/"));
    if (!root)
        GTEST_SKIP() << "the root file system here reports no ID";
    // Drive C in either letter case and with either separator maps to the root file system, so all
    // three spellings must give the same ID.
    for (const QString &drive :
         {QStringLiteral("C:\\"), QStringLiteral("c:\\"), QStringLiteral("C:/")}) {
        EXPECT_EQ(identity.volumeSerial(drive), root) << drive.toStdString();
    }
    // Same answer every time: the server ties a licence to it.
    EXPECT_EQ(identity.volumeSerial(QStringLiteral("C:\\")), root);
}

TEST(PosixMachineIdentity, TextsThatNameNoVolume)
{
    PosixMachineIdentity identity;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only drive C is mapped. Other letters, a bare "C:", a folder below the root, empty or
    // relative text, a missing folder, and an existing folder that is no mount root all give no
    // ID, with or without a trailing separator.
    for (const QString &drive : {
             QStringLiteral("D:\\"), QStringLiteral("Z:\\"),
             QStringLiteral("C:"),      // not a root path
             QStringLiteral("C:\\x\\"), // a folder, not a root
             QString(), QStringLiteral("relative/"), QStringLiteral("/no/such/folder/"),
             dir.path() + QStringLiteral("/"), // exists, but is no mount root
             dir.path(),                       // no trailing separator
         }) {
        EXPECT_EQ(identity.volumeSerial(drive), std::nullopt) << drive.toStdString();
    }
}

TEST(PosixMachineIdentity, ComputerNameIsTheHostNameUpToItsFirstDot)
{
    const struct
    {
        const char *host;
        const char *expected;
    } cases[] = {
        {"workstation", "workstation"},
        {"build-agent-07.ci.quorvane.example", "build-agent-07"},
        {"a-host-name-much-longer-than-fifteen-characters",
         "a-host-name-much-longer-than-fifteen-characters"},
        {"trailing.", "trailing"},
        {"", ""},
    };
    for (const auto &c : cases) {
        // The name is cut at its first dot with no length limit, so a long name stays whole, a
        // trailing dot leaves the name before it, and an empty host stays empty.
        EXPECT_EQ(PosixMachineIdentity::ShortHostName(QString::fromLatin1(c.host)),
                  QString::fromLatin1(c.expected))
            << c.host;
    }
    // The real computer name passes through the same cut.
    EXPECT_FALSE(PosixMachineIdentity().computerName().contains(QLatin1Char('.')));
}

TEST(PosixMachineIdentity, ReadsNamesOfThisMachine)
{
    PosixMachineIdentity identity;
    // Only non-emptiness is checked, since the actual names depend on the machine that runs the
    // tests.
    EXPECT_FALSE(identity.loginName().isEmpty());
    EXPECT_FALSE(identity.computerName().isEmpty());
}

} // namespace
