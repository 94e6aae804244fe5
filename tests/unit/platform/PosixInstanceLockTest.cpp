/*
 * Tests PosixInstanceLock, the per-user lock that lets one copy of the program hold and later
 * copies find it held. LockFolder picks among the runtime folder, a kelvaro-<uid> folder in the
 * temporary folder and a lock-<host> folder in the state folder, passing over any that others
 * could enter or change. Most tests take the lock in the fixture's own temporary folder under the
 * name kelvaro, so its files there are kelvaro.lock and kelvaro.socket. Helpers bind raw Unix
 * sockets and put squats where folders or the socket go, to show such leftovers decide nothing.
 * Later copies send activation requests over the holder's socket.
 */
#include "platform/posix/PosixInstanceLock.h"

#include "support/HangLimit.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/UnprivilegedAccount.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <list>
#include <memory>

namespace {
// The name every lock here is taken for; the lock's files in its folder are named after it.
const QString Program = QStringLiteral("kelvaro");

// Waits for the holder's next request and returns its token.
QString NextToken(QSignalSpy &requests)
{
    // Signals already caught are taken first; only when none is queued does it wait, up to five
    // seconds, so a missing request shows as a mismatching token instead of a failure inside
    // takeFirst.
    if (requests.isEmpty() && !requests.wait(5000))
        return QStringLiteral("<no request>");
    // The token is the signal's first argument.
    return requests.takeFirst().at(0).toString();
}

// A socket of this process bound to address (a path, or an abstract name after a leading
// null byte); listening when asked. -1 on failure.
int BoundSocket(const QByteArray &address, bool listening)
{
    // SOCK_CLOEXEC keeps the socket out of any child the test starts, such as the probe processes.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un un{};
    un.sun_family = AF_UNIX;
    // sun_path must keep at least one spare byte past the address; an address that would fill it
    // is refused, not cut short.
    if (static_cast<size_t>(address.size()) >= sizeof un.sun_path) {
        close(fd);
        return -1;
    }
    std::memcpy(un.sun_path, address.constData(), static_cast<size_t>(address.size()));
    // The length counts only the bytes given, so an abstract name is bound as exactly those bytes,
    // with no trailing null bytes added to the name.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
    // With listening, the backlog of 8 lets connections queue even though nothing ever accepts
    // them.
    if (bind(fd, reinterpret_cast<const sockaddr *>(&un), length) != 0 ||
        (listening && ::listen(fd, 8) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// A file descriptor closed at the end of the scope.
struct Descriptor
{
    // Takes over the descriptor; -1, as BoundSocket returns on failure, is kept but never closed.
    explicit Descriptor(int descriptor)
        : fd(descriptor)
    {}
    // Neither copyable nor movable (the deleted copy suppresses the implicit moves), which is why
    // the tests keep these in a std::list, whose elements never move.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
};

// A runtime folder of the test's own, private as a session's is.
class PosixInstanceLockTest : public ::testing::Test
{
protected:
    // Every test fails at once when the temporary folder could not be made, rather than taking a
    // lock in a path that does not exist.
    void SetUp() override { ASSERT_TRUE(runtime.isValid()); }
    QString folder() const { return runtime.path(); }

    QTemporaryDir runtime;
};
} // namespace

TEST(PosixInstanceLockFolder, RuntimeFolderElsePrivateFolderOfTheUserInTheTemporaryFolder)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString tmp = temporary.path();
    const QString state = tmp + QStringLiteral("/state");
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The trailing slash is dropped from the answer, and neither fallback is created when the
    // runtime folder is taken.
    EXPECT_EQ(PosixInstanceLock::LockFolder(runtime.path() + u'/', tmp, state, 1000),
              runtime.path());
    EXPECT_FALSE(QFileInfo::exists(tmp + QStringLiteral("/kelvaro-1000")));
    EXPECT_FALSE(QFileInfo::exists(state));

    // Without a runtime folder: one of the user's own, made private.
    const QString own = PosixInstanceLock::LockFolder(QString(), tmp, state, geteuid());
    EXPECT_EQ(own, tmp + QStringLiteral("/kelvaro-%1").arg(geteuid()));
    EXPECT_TRUE(PosixInstanceLock::IsPrivateFolder(own));
    // A second call accepts the folder the first one made and returns it again.
    EXPECT_EQ(PosixInstanceLock::LockFolder(QString(), tmp, state, geteuid()), own);
    // The uid is part of the name, so another uid gets another folder.
    EXPECT_NE(PosixInstanceLock::LockFolder(QString(), tmp, state, geteuid() + 1), own);
    // A temporary folder that does not exist, with no state folder given, leaves no place at all,
    // and the answer is empty.
    EXPECT_EQ(
        PosixInstanceLock::LockFolder(QString(), tmp + QStringLiteral("/missing"), QString(), 1000),
        QString());

    // LockFolderForThisUser reads XDG_RUNTIME_DIR and TMPDIR: with the first unset it lands on the
    // same folder as above, with it set on the runtime folder.
    ScopedEnvironmentVariable unset("XDG_RUNTIME_DIR", nullptr);
    ScopedEnvironmentVariable tmpdir("TMPDIR", tmp.toUtf8().constData());
    EXPECT_EQ(PosixInstanceLock::LockFolderForThisUser(), own);
    ScopedEnvironmentVariable set("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData());
    EXPECT_EQ(PosixInstanceLock::LockFolderForThisUser(), runtime.path());
}

namespace {
// What lies where the lock's folder would go, made by the test.
enum class Squat {
    Nothing,
    OwnOpenToOthers,     // the user's own, mode 0777 (a runtime folder after su is like this)
    OwnReadableByOthers, // mode 0755
    AnotherAccounts,     // made by another account (nobody), mode 0700
    LinkToPrivate,       // a symbolic link to a private folder of the user's
    File,                // a plain file
};

// Makes what squat says at path; false when it cannot be made here (another account's folder
// needs root, who gives it away).
bool MakeSquat(const QString &path, Squat squat, const QString &privateFolder)
{
    // encodeName gives the file-system bytes the POSIX calls below take.
    const QByteArray bytes = QFile::encodeName(path);
    switch (squat) {
    case Squat::Nothing:
        return true;
    case Squat::OwnOpenToOthers:
        // mkdir then chmod, because mkdir's mode is reduced by the umask and could not give 0777
        // by itself.
        return ::mkdir(bytes.constData(), 0700) == 0 && ::chmod(bytes.constData(), 0777) == 0;
    case Squat::OwnReadableByOthers:
        return ::mkdir(bytes.constData(), 0700) == 0 && ::chmod(bytes.constData(), 0755) == 0;
    case Squat::AnotherAccounts: {
        // Needs both an unprivileged account to give the folder to and root to give it; without
        // either it reports false.
        const std::optional<unprivileged_account::Account> nobody = unprivileged_account::Nobody();
        return geteuid() == 0 && nobody && ::mkdir(bytes.constData(), 0700) == 0 &&
               unprivileged_account::GiveAway(path, *nobody);
    }
    case Squat::LinkToPrivate:
        // Makes a symbolic link at path that points at privateFolder.
        return QFile::link(privateFolder, path);
    case Squat::File:
        // Opening for writing creates an empty plain file; the temporary QFile closes it again.
        return QFile(path).open(QIODevice::WriteOnly);
    }
    // Reached for no listed value; it keeps every path returning a result.
    return false;
}

// The name the lock's folder gets in the state folder: lock- and the host name with slashes
// replaced, so it stays one path component, or localhost when the host name is empty.
QString HostFolderName()
{
    QString host = QSysInfo::machineHostName();
    host.replace(u'/', u'_');
    return QStringLiteral("lock-") + (host.isEmpty() ? QStringLiteral("localhost") : host);
}
} // namespace

// Where the session's folder or the one in the temporary folder cannot be trusted, the lock goes
// into a private folder in the program's state folder, never away.
TEST(PosixInstanceLockFolder, FolderNotTheUsersOwnAndClosedFallsBackToAPrivateFolderOfItsOwn)
{
    struct Case
    {
        const char *what;
        Squat runtime;        // Squat::Nothing: no runtime folder given
        Squat temporary;      // at <tmp>/kelvaro-<uid>
        Squat stateFolder;    // at <state>/lock-<host>
        const char *expected; // "runtime", "temporary", "state" or "" (none)
    };
    // Read in order, the rows show the runtime folder tried first, then the one in the temporary
    // folder, then the one in the state folder, each passed over when it is not a private folder
    // of this user's own.
    const Case cases[] = {
        {"no runtime folder, nothing in the way", Squat::Nothing, Squat::Nothing, Squat::Nothing,
         "temporary"},
        {"runtime folder open to others (after su)", Squat::OwnOpenToOthers, Squat::Nothing,
         Squat::Nothing, "temporary"},
        {"runtime folder another account's", Squat::AnotherAccounts, Squat::Nothing, Squat::Nothing,
         "temporary"},
        {"temporary one another account's", Squat::Nothing, Squat::AnotherAccounts, Squat::Nothing,
         "state"},
        {"temporary one open to others", Squat::Nothing, Squat::OwnOpenToOthers, Squat::Nothing,
         "state"},
        {"temporary one readable by others", Squat::Nothing, Squat::OwnReadableByOthers,
         Squat::Nothing, "state"},
        {"temporary one a link to a private folder", Squat::Nothing, Squat::LinkToPrivate,
         Squat::Nothing, "state"},
        {"temporary one a file", Squat::Nothing, Squat::File, Squat::Nothing, "state"},
        {"both open to others", Squat::OwnOpenToOthers, Squat::OwnOpenToOthers, Squat::Nothing,
         "state"},
        {"every place taken", Squat::OwnOpenToOthers, Squat::File, Squat::OwnOpenToOthers, ""},
    };
    // Without root the two rows with another account's folder are skipped, so 8 of the 10 run, as
    // checked after the loop.
    const bool root = geteuid() == 0;
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!root && (c.runtime == Squat::AnotherAccounts || c.temporary == Squat::AnotherAccounts))
            continue; // only root can give a folder away
        ++run;
        // A fresh scratch folder for each row, so no squat or folder made in one row is seen by
        // the next.
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString privateFolder = scratch.filePath(QStringLiteral("private"));
        // What LinkToPrivate points at: the link must be refused even though its target is
        // private.
        ASSERT_TRUE(PosixInstanceLock::MakePrivateFolder(privateFolder));
        const QString tmp = scratch.filePath(QStringLiteral("tmp"));
        // LockFolder is given the state folder itself, and the lock-<host> folder goes directly
        // inside it.
        const QString state =
            scratch.filePath(QStringLiteral("home/.local/state/Quorvane/Relicor"));
        ASSERT_TRUE(QDir().mkpath(tmp));
        // An empty runtime path means no runtime folder is given.
        const QString runtime =
            c.runtime == Squat::Nothing ? QString() : scratch.filePath(QStringLiteral("run"));
        const QString inTemporary = tmp + QStringLiteral("/kelvaro-%1").arg(geteuid());
        const QString inState = state + u'/' + HostFolderName();
        ASSERT_TRUE(MakeSquat(runtime, c.runtime, privateFolder));
        ASSERT_TRUE(MakeSquat(inTemporary, c.temporary, privateFolder));
        // The state folder is made here only when something must squat inside it; otherwise
        // LockFolder has to create the whole path when it falls back to it, as the row with a file
        // in the temporary place shows.
        if (c.stateFolder != Squat::Nothing) {
            ASSERT_TRUE(QDir().mkpath(state));
        }
        ASSERT_TRUE(MakeSquat(inState, c.stateFolder, privateFolder));

        // Maps the row's word onto the full path it names; an empty answer means no folder at all.
        const QString expected = QLatin1String(c.expected) == u"temporary" ? inTemporary
                                 : QLatin1String(c.expected) == u"state"   ? inState
                                                                           : QString();
        const QString folder = PosixInstanceLock::LockFolder(runtime, tmp, state, geteuid());
        EXPECT_EQ(folder, expected);
        // The next start finds the same folder; nothing another account made was changed.
        EXPECT_EQ(PosixInstanceLock::LockFolder(runtime, tmp, state, geteuid()), expected);
        if (expected.isEmpty())
            continue;
        // Whatever folder is picked must pass IsPrivateFolder, be a real folder of mode exactly
        // 0700, and take the lock.
        EXPECT_TRUE(PosixInstanceLock::IsPrivateFolder(folder));
        struct stat status
        {};
        // lstat, not stat, so a symbolic link is looked at itself and not at its target.
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
        // 07777 keeps the set-id and sticky bits along with the permissions, so any extra bit
        // fails the check.
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        PosixInstanceLock lock(folder, Program);
        EXPECT_EQ(lock.state(), InstanceLock::State::Held);
    }
    // Catches the loop skipping more rows than the two that need root.
    EXPECT_EQ(run, root ? 10 : 8);
}

// Two starts at the same moment, without a runtime folder and with the one in the temporary
// folder taken by another account (or left open), agree on one private folder: one of them
// holds the lock there and the other finds it held.
TEST(PosixInstanceLockFolder, TwoStartsAtOnceAgreeOnOneFallBackFolder)
{
    // Both squats leave the temporary place unusable, so each start must go on to the state
    // folder.
    for (const Squat squat : {Squat::AnotherAccounts, Squat::OwnOpenToOthers}) {
        if (squat == Squat::AnotherAccounts && geteuid() != 0)
            continue; // only root can give a folder away
        SCOPED_TRACE(squat == Squat::AnotherAccounts ? "another account's" : "open to others");
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString tmp = scratch.filePath(QStringLiteral("tmp"));
        const QString stateHome = scratch.filePath(QStringLiteral("state"));
        ASSERT_TRUE(QDir().mkpath(tmp));
        // The kelvaro-<uid> folder is squatted before either start; neither squat here needs a
        // private folder to point at.
        ASSERT_TRUE(MakeSquat(tmp + QStringLiteral("/kelvaro-%1").arg(geteuid()), squat, {}));

        // The probes see no runtime folder, the scratch tmp as TMPDIR and the scratch state folder
        // as XDG_STATE_HOME, so LockFolderForThisUser takes the fallback path.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), tmp);
        environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
        // A std::list, since a QProcess can be neither copied nor moved.
        std::list<QProcess> starts(2);
        for (QProcess &start : starts) {
            start.setProcessEnvironment(environment);
            // KELVARO_LOCK_PROBE is a macro naming the probe program, which waits on its input
            // before touching any folder.
            start.start(QStringLiteral(KELVARO_LOCK_PROBE), {});
        }
        // Both wait at the start line; then both are let go at once.
        for (QProcess &start : starts) {
            // Once a probe has printed ready it blocks on its input, so after both have said it,
            // neither has looked for a folder yet.
            ASSERT_TRUE(start.waitForStarted(kHangLimitMs));
            while (!start.canReadLine())
                ASSERT_TRUE(start.waitForReadyRead(kHangLimitMs));
            ASSERT_EQ(start.readLine(), QByteArray("ready\n"));
        }
        // Writing go to both back to back lets them go as close together as the test can, so their
        // folder making and locking race.
        for (QProcess &start : starts)
            start.write("go\n");
        QStringList states;
        QStringList folders;
        for (QProcess &start : starts) {
            while (!start.canReadLine())
                ASSERT_TRUE(start.waitForReadyRead(kHangLimitMs));
            // The probe answers with its state and folder, separated by one space, on one line.
            const QStringList answer = QString::fromUtf8(start.readLine()).trimmed().split(u' ');
            ASSERT_EQ(answer.size(), 2);
            states.append(answer.at(0));
            folders.append(answer.at(1));
        }
        // Closing its input ends the probe's wait loop, so it lets go of its lock and exits with
        // code 0.
        for (QProcess &start : starts) {
            start.closeWriteChannel();
            EXPECT_TRUE(start.waitForFinished(kHangLimitMs));
            EXPECT_EQ(start.exitCode(), 0);
        }
        // With XDG_STATE_HOME set, the fallback lies in its Quorvane/Relicor folder, under the
        // host's name.
        const QString expected =
            stateHome + QStringLiteral("/Quorvane/Relicor/") + HostFolderName();
        EXPECT_EQ(folders, (QStringList{expected, expected}));
        // Sorted so the check does not depend on which probe won the lock.
        states.sort();
        EXPECT_EQ(states, (QStringList{u"held"_qs, u"held-elsewhere"_qs}));
        EXPECT_TRUE(PosixInstanceLock::IsPrivateFolder(expected));
    }
}

// Each folder here fails IsPrivateFolder; a lock in it reports Unavailable and leaves neither a
// lock file nor a socket there, while the private folder the link points at still takes the lock.
TEST_F(PosixInstanceLockTest, FolderOthersMayEnterOrChangeLeavesTheLockUnavailable)
{
    const QString base = folder();
    ASSERT_TRUE(QDir(base).mkdir(QStringLiteral("private")));
    const QString privateFolder = base + QStringLiteral("/private");
    // chmod after mkdir sets the exact mode whatever the umask is.
    ASSERT_EQ(chmod(QFile::encodeName(privateFolder).constData(), 0700), 0);
    // A link to the private folder, so only its being a link can make it fail.
    ASSERT_TRUE(QFile::link(privateFolder, base + QStringLiteral("/link")));
    struct Case
    {
        const char *what;
        const char *name;
        mode_t mode; // 0: as it is
        bool otherOwner;
    };
    const Case cases[] = {
        {"open to everybody", "open", 0777, false},
        {"readable by others", "readable", 0755, false},
        {"shared with the group", "group", 0770, false},
        {"a symbolic link to a private folder", "link", 0, false},
        {"missing", "missing", 0, false},
        {"another user's", "other", 0700, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = base + QLatin1Char('/') + QLatin1String(c.name);
        // A mode of 0 means no folder is made here: the link made above, or nothing at all for
        // missing.
        if (c.mode != 0) {
            ASSERT_TRUE(QDir(base).mkdir(QLatin1String(c.name)));
            ASSERT_EQ(chmod(QFile::encodeName(path).constData(), c.mode), 0);
        }
        // Giving the folder away needs root; without it, or when chown fails, the row is skipped.
        if (c.otherOwner &&
            (geteuid() != 0 || chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)) {
            continue; // only root can give a folder away
        }
        EXPECT_FALSE(PosixInstanceLock::IsPrivateFolder(path));
        PosixInstanceLock lock(path, Program);
        EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
        // Unavailable is not HeldElsewhere: no other copy is reported.
        EXPECT_FALSE(lock.anotherCopyRuns());
        // Nothing was created in the refused folder.
        EXPECT_FALSE(QFileInfo::exists(lock.lockFilePath()));
        EXPECT_FALSE(QFileInfo::exists(lock.socketPath()));
    }
    EXPECT_TRUE(PosixInstanceLock::IsPrivateFolder(privateFolder));
    PosixInstanceLock lock(privateFolder, Program);
    EXPECT_EQ(lock.state(), InstanceLock::State::Held);
}

TEST_F(PosixInstanceLockTest, FirstHoldsLaterOnesFindItHeldUntilItEnds)
{
    // Held through a unique_ptr so that it can be ended in the middle of the test.
    auto first = std::make_unique<PosixInstanceLock>(folder(), Program);
    EXPECT_EQ(first->state(), InstanceLock::State::Held);
    EXPECT_FALSE(first->anotherCopyRuns());
    // Three later copies in turn, each ended before the next starts, to show ending one takes
    // neither the lock nor the holder's socket.
    for (int i = 0; i < 3; ++i) {
        PosixInstanceLock later(folder(), Program);
        EXPECT_EQ(later.state(), InstanceLock::State::HeldElsewhere);
        EXPECT_TRUE(later.anotherCopyRuns());
    }
    // A later copy's end leaves the holder's socket in place.
    EXPECT_TRUE(QFileInfo::exists(first->socketPath()));
    // The program name is part of the lock, so a lock under another name in the same folder is
    // free.
    PosixInstanceLock otherProgram(folder(), QStringLiteral("kelvaro-unlock"));
    EXPECT_EQ(otherProgram.state(), InstanceLock::State::Held);

    // The holder's end frees the lock and takes its socket along: the next copy holds at once.
    first.reset();
    // The holder's socket file is named after the program.
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/kelvaro.socket")));
    PosixInstanceLock next(folder(), Program);
    EXPECT_EQ(next.state(), InstanceLock::State::Held);
}

TEST_F(PosixInstanceLockTest, NamesInTheSharedAbstractNamespaceDecideNothing)
{
    // Another account can bind any abstract name, also the one an earlier lock was taken by
    // (program, user and a digest of the runtime folder): the lock does not care.
    const QByteArray digest =
        QCryptographicHash::hash(QFileInfo(folder()).canonicalFilePath().toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    std::list<Descriptor> squatters;
    for (const QByteArray &name :
         {QByteArray("kelvaro-") + QByteArray::number(geteuid()) + '-' + digest,
          QByteArray("kelvaro"), QByteArray("kelvaro-") + QByteArray::number(geteuid())}) {
        // The leading null byte puts each name in the abstract namespace; all three are bound and
        // listening before any lock is taken.
        ASSERT_GE(squatters.emplace_back(BoundSocket(QByteArray(1, '\0') + name, true)).fd, 0)
            << name.constData();
    }
    {
        PosixInstanceLock first(folder(), Program);
        // The spy is made right after the holder, before any later copy asks, so no request goes
        // unseen.
        QSignalSpy requests(&first, &InstanceLock::activationRequested);
        EXPECT_EQ(first.state(), InstanceLock::State::Held);
        PosixInstanceLock later(folder(), Program);
        EXPECT_EQ(later.state(), InstanceLock::State::HeldElsewhere);
        // The request reaches the real holder and none of the squatters.
        EXPECT_TRUE(later.requestActivation(QStringLiteral("own")));
        EXPECT_EQ(NextToken(requests), QStringLiteral("own"));
    }
}

// Before each row, something is left where the socket goes; the lock must still be held, serve two
// later copies, and remove the socket when the holder ends.
TEST_F(PosixInstanceLockTest, WhateverLiesWhereTheSocketGoesDecidesNothing)
{
    const QString socketPath = folder() + QStringLiteral("/kelvaro.socket");
    const QByteArray socketBytes = QFile::encodeName(socketPath);
    struct Case
    {
        const char *what;
        std::function<int()> leave; // returns a descriptor to close at the end, or -1
    };
    const Case cases[] = {
        {"nothing", [] { return -1; }},
        {"the socket of a holder that was killed",
         [&] {
             // Bound and closed at once: the socket file stays, but nothing listens on it any
             // longer.
             close(BoundSocket(socketBytes, true));
             return -1;
         }},
        {"a socket nobody holds the lock for, listening",
         [&] { return BoundSocket(socketBytes, true); }},
        {"a plain file",
         [&] {
             QFile file(socketPath);
             // Opening for writing creates the plain file; QFile closes it when the lambda
             // returns.
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             return -1;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Lives through the lock's scope, so a listening squatter is closed only after the holder
        // ends.
        const Descriptor left{c.leave()};
        {
            PosixInstanceLock first(folder(), Program);
            QSignalSpy requests(&first, &InstanceLock::activationRequested);
            EXPECT_EQ(first.state(), InstanceLock::State::Held);
            for (int i = 0; i < 2; ++i) {
                PosixInstanceLock later(folder(), Program);
                EXPECT_EQ(later.state(), InstanceLock::State::HeldElsewhere);
                EXPECT_TRUE(later.requestActivation(QStringLiteral("own-%1").arg(i)));
                EXPECT_EQ(NextToken(requests), QStringLiteral("own-%1").arg(i));
            }
        }
        // Even what was left there before the holder started is gone once it ends.
        EXPECT_FALSE(QFileInfo::exists(socketPath));
    }
}

TEST_F(PosixInstanceLockTest, RequestReachesTheHolderEvenWhileItIsBusy)
{
    // The holder and the later copies share this thread, which runs no event loop between the
    // requests; only NextToken's wait lets the holder handle them.
    PosixInstanceLock holder(folder(), Program);
    QSignalSpy requests(&holder, &InstanceLock::activationRequested);
    // This thread is the holder's too: it handles nothing while the later copies ask, as a
    // holder busy at start would; each copy leaves its request and ends.
    for (const QString &token : {QStringLiteral("token-1_2.3"), QString()}) {
        PosixInstanceLock later(folder(), Program);
        ASSERT_TRUE(later.anotherCopyRuns());
        EXPECT_TRUE(later.requestActivation(token));
    }
    // Requests arrive in the order they were sent.
    EXPECT_EQ(NextToken(requests), QStringLiteral("token-1_2.3"));
    EXPECT_EQ(NextToken(requests), QString());
}

TEST_F(PosixInstanceLockTest, HolderIgnoresPeersOfAnotherUser)
{
    int peers = 0;
    // The first peer to connect counts as another user's.
    PosixInstanceLock holder(folder(), Program, [&peers](qintptr) { return ++peers > 1; });
    QSignalSpy requests(&holder, &InstanceLock::activationRequested);
    {
        PosixInstanceLock stranger(folder(), Program);
        ASSERT_TRUE(stranger.anotherCopyRuns());
        // Its result goes unchecked: what matters is that its token never arrives.
        stranger.requestActivation(QStringLiteral("stranger"));
    }
    PosixInstanceLock own(folder(), Program);
    ASSERT_TRUE(own.requestActivation(QStringLiteral("own")));
    // The first token seen is own, so the stranger's request was dropped.
    EXPECT_EQ(NextToken(requests), QStringLiteral("own"));
    // Exactly two connections were checked, one for each later copy.
    EXPECT_EQ(peers, 2);
}

TEST_F(PosixInstanceLockTest, HolderOfAnotherUserIsNotTalkedToAndTheLockIsUnavailable)
{
    PosixInstanceLock holder(folder(), Program);
    QSignalSpy requests(&holder, &InstanceLock::activationRequested);
    {
        // Here the later copy's own check fails for the holder, so it reports Unavailable, claims
        // no other copy runs and sends nothing.
        PosixInstanceLock later(folder(), Program, [](qintptr) { return false; });
        EXPECT_EQ(later.state(), InstanceLock::State::Unavailable);
        EXPECT_FALSE(later.anotherCopyRuns());
        EXPECT_FALSE(later.requestActivation(QStringLiteral("secret")));
    }
    PosixInstanceLock own(folder(), Program);
    ASSERT_TRUE(own.requestActivation(QStringLiteral("own")));
    // The holder still serves the next copy, and its first request is own, so nothing of the
    // secret arrived.
    EXPECT_EQ(NextToken(requests), QStringLiteral("own"));
}

TEST_F(PosixInstanceLockTest, HolderDropsMalformedAndOverlongRequests)
{
    PosixInstanceLock holder(folder(), Program);
    QSignalSpy requests(&holder, &InstanceLock::activationRequested);
    // A wrong word, a word run on, an overlong first line before a proper one, and a request whose
    // newline never comes, each on a connection of its own.
    const QByteArray sent[] = {
        "hello\n",
        "activatex\n",
        QByteArray(PosixInstanceLock::MaxRequestBytes + 10, 'a') + "\nactivate\n",
        "activate never-ends",
    };
    for (const QByteArray &bytes : sent) {
        QLocalSocket peer;
        peer.connectToServer(holder.socketPath());
        ASSERT_TRUE(peer.waitForConnected(5000));
        peer.write(bytes);
        ASSERT_TRUE(peer.waitForBytesWritten(5000));
    }
    PosixInstanceLock own(folder(), Program);
    ASSERT_TRUE(own.requestActivation(QStringLiteral("own")));
    // Own is the first token, so none of the messages above produced a request, and the holder
    // still answers.
    EXPECT_EQ(NextToken(requests), QStringLiteral("own"));
}

TEST_F(PosixInstanceLockTest, UnreachableHolderMeansAnotherCopyRunsAfterABoundedWait)
{
    // A process that holds the lock but does not listen (stuck before it, say), beside the
    // socket of a holder that was killed.
    const Descriptor lockFile{
        open(QFile::encodeName(folder() + QStringLiteral("/kelvaro.lock")).constData(),
             O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
    // The open lock file with an exclusive flock on it is what a running holder looks like to the
    // later copy.
    ASSERT_GE(lockFile.fd, 0);
    ASSERT_EQ(flock(lockFile.fd, LOCK_EX | LOCK_NB), 0);
    // Bound and closed at once, the socket's file stays but nothing is listening on it.
    close(BoundSocket(QFile::encodeName(folder() + QStringLiteral("/kelvaro.socket")), true));

    PosixInstanceLock later(folder(), Program);
    // Still HeldElsewhere: the held lock decides, not whether the socket answers.
    EXPECT_EQ(later.state(), InstanceLock::State::HeldElsewhere);
    // The request fails after a wait with a limit instead of hanging.
    EXPECT_FALSE(later.requestActivation(QString()));
    // It left the holder's place alone.
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/kelvaro.socket")));
}

// A request is activate, then optionally a space and a token, then a newline; a token with a
// space, a control character or a byte beyond ASCII is dropped, and the request stays valid
// without it.
TEST(ActivationRequest, ReadsWhatALaterCopyWrites)
{
    struct Case
    {
        const char *what;
        QByteArray line;
        bool valid;
        QString token;
    };
    const Case cases[] = {
        {"no token", "activate\n", true, QString()},
        {"token", "activate abc-123_X.y\n", true, QStringLiteral("abc-123_X.y")},
        {"token with a blank in it is dropped", "activate a b\n", true, QString()},
        {"token with a control character is dropped", "activate a\tb\n", true, QString()},
        {"token beyond ASCII is dropped", "activate \xc3\xa9\n", true, QString()},
        {"cut off before the newline", "activate abc", false, QString()},
        {"another word", "activated\n", false, QString()},
        {"empty", "", false, QString()},
        {"blank line", "\n", false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Preset so that a valid parse has to overwrite it.
        QString token = QStringLiteral("unchanged");
        EXPECT_EQ(PosixInstanceLock::ParseActivationRequest(c.line, &token), c.valid);
        // On an invalid line the token is not checked.
        if (c.valid) {
            EXPECT_EQ(token, c.token);
        }
    }

    // What a later copy writes reads back as its token, or without one when it cannot go.
    for (const QString &token : {QStringLiteral("kwin-1234"), QString(), QStringLiteral("a\nb"),
                                 QString(PosixInstanceLock::MaxRequestBytes, QLatin1Char('t'))}) {
        QString read = QStringLiteral("unchanged");
        const QByteArray request = PosixInstanceLock::ActivationRequest(token);
        // Every request stays shorter than the limit the holder reads up to.
        EXPECT_LT(request.size(), PosixInstanceLock::MaxRequestBytes);
        ASSERT_TRUE(PosixInstanceLock::ParseActivationRequest(request, &read));
        // A space in the request means its token went along.
        EXPECT_EQ(read, request.contains(' ') ? token : QString());
        EXPECT_EQ(request.contains(' '), token == QStringLiteral("kwin-1234"));
    }
}
