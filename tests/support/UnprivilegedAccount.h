#pragma once
// Cases about permissions and other accounts, which do not bind root: when the tests run as root
// (as CI runs them), such a case runs itself again in a child process of the same test program
// that has dropped to the unprivileged account "nobody", and passes when the child ran it and it
// passed there. A child that cannot drop, or that skips the case, fails it.
//
//     TEST_F(Fixture, UnreadableFileFails)
//     {
//         KELVARO_RUN_AS_UNPRIVILEGED_ACCOUNT();
//         ... the case, run by a user whom permissions bind ...
//     }

#include "support/HangLimit.h"
#include "support/ProgramPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace unprivileged_account {

// Set in the child: its scratch folders are given by the environment (see TestMain.cpp).
constexpr char ChildVariable[] = "KELVARO_TEST_UNPRIVILEGED_CHILD";

constexpr char AccountName[] = "nobody";

struct Account
{
    uid_t uid;
    gid_t gid;
};

// The unprivileged account, or nothing when the system has none.
inline std::optional<Account> Nobody()
{
    const passwd *entry = ::getpwnam(AccountName);
    if (!entry || entry->pw_uid == 0)
        return std::nullopt;
    return Account{entry->pw_uid, entry->pw_gid};
}

// Gives path (made by root) to the unprivileged account.
inline bool GiveAway(const QString &path, const Account &account)
{
    return ::chown(QFile::encodeName(path).constData(), account.uid, account.gid) == 0;
}

// Copies program into folder, executable by everybody; its path there, or empty.
inline QString CopyProgram(const QString &program, const QString &folder)
{
    const QString copy = folder + u'/' + QFileInfo(program).fileName();
    if (!QFile::copy(program, copy) ||
        !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadOther | QFile::ExeOther))
        return {};
    return copy;
}

// True when the caller goes on with the case itself: this process is not root. As root, runs the
// current case as the unprivileged account in a child and records the outcome as this case's;
// false then. The child runs a copy of this test program, and of each of programs (which the
// case starts by ProgramPath), in a folder of its own: the build folder may lie where the
// account cannot enter (below /root).
inline bool RunCaseUnprivileged(const QStringList &programs = {})
{
    if (::geteuid() != 0)
        return true;
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        ADD_FAILURE() << "the child still runs as root";
        return false;
    }
    const std::optional<Account> account = Nobody();
    if (!account) {
        ADD_FAILURE() << "the case needs the unprivileged account \"" << AccountName
                      << "\", which this system does not have";
        return false;
    }
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter =
        QStringLiteral("--gtest_filter=%1.%2")
            .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()));

    // The child's home, temporary, runtime, configuration and state folders: one scratch folder
    // of its own, which goes (with whatever the child left in it) when the case ends.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !GiveAway(scratch.path(), *account) ||
        ::chmod(QFile::encodeName(scratch.path()).constData(), 0700) != 0) {
        ADD_FAILURE() << "no scratch folder for the unprivileged child";
        return false;
    }
    const QString home = scratch.path();
    const QString bin = home + QStringLiteral("/bin");
    const QString self =
        QDir().mkdir(bin) ? CopyProgram(QCoreApplication::applicationFilePath(), bin) : QString();
    bool copied = !self.isEmpty();
    for (const QString &program : programs)
        copied = copied && !CopyProgram(program, bin).isEmpty();
    if (!copied) {
        ADD_FAILURE() << "the programs could not be copied for the unprivileged child";
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ProgramsVariable), bin);
    // The child runs the one case and reports nowhere but on its output.
    for (const char *name : {"GTEST_OUTPUT", "GTEST_FILTER", "GTEST_TOTAL_SHARDS",
                             "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("TMPDIR"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    environment.insert(QStringLiteral("USER"), QString::fromLatin1(AccountName));
    environment.insert(QStringLiteral("LOGNAME"), QString::fromLatin1(AccountName));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(home);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const Account drop = *account;
    // Between fork and exec: only calls that are safe there. A child that cannot drop every
    // privilege does not run at all.
    child.setChildProcessModifier([drop] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(drop.gid) != 0 || ::setuid(drop.uid) != 0 ||
            ::setuid(0) == 0)
            ::_exit(125);
    });
    child.start(self, {filter});
    // A whole test program starts and runs one case: more than one wait of a case.
    constexpr int limitMs = 4 * kHangLimitMs;
    if (!child.waitForFinished(limitMs)) {
        child.kill();
        child.waitForFinished(-1);
        ADD_FAILURE() << "the unprivileged child did not end within " << limitMs << " ms";
        return false;
    }
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "as " << AccountName << ":\n" << output.toStdString();
    // The case ran and passed there: a filter that matched nothing or a skip passes nothing.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test.")) &&
                !output.contains(QStringLiteral("[  SKIPPED ]")))
        << "as " << AccountName << ":\n"
        << output.toStdString();
    return false;
}

} // namespace unprivileged_account

// Optionally the programs the case starts (see RunCaseUnprivileged).
#define KELVARO_RUN_AS_UNPRIVILEGED_ACCOUNT(...)                                                   \
    do {                                                                                           \
        if (!::unprivileged_account::RunCaseUnprivileged(__VA_ARGS__))                             \
            return;                                                                                \
    } while (false)
