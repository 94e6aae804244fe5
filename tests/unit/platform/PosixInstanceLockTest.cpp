#include "platform/posix/PosixInstanceLock.h"

#include "support/ScopedEnvironmentVariable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {
// Abstract socket names are shared by the whole machine: every test gets its own.
QString UniqueName()
{
    return QStringLiteral("kelvaro-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate64(), 0, 16);
}

// Waits for the holder's next request and returns its token.
QString NextToken(QSignalSpy &requests)
{
    if (requests.isEmpty() && !requests.wait(5000))
        return QStringLiteral("<no request>");
    return requests.takeFirst().at(0).toString();
}
} // namespace

TEST(InstanceLockName, DependsOnProgramUserAndRuntimeFolderOnly)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString folder = runtime.path();
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/real"), folder + QStringLiteral("/link")));
    const QString real = folder + QStringLiteral("/real");
    const QString base = PosixInstanceLock::NameFor(QStringLiteral("kelvaro"), 1000, real);

    struct Case
    {
        const char *what;
        QString program;
        uint uid;
        QString runtimeDir;
        bool same;
    };
    const Case cases[] = {
        {"the same again", QStringLiteral("kelvaro"), 1000, real, true},
        {"trailing slash", QStringLiteral("kelvaro"), 1000, real + QStringLiteral("/"), true},
        {"dot segments", QStringLiteral("kelvaro"), 1000,
         folder + QStringLiteral("/./real/../real"), true},
        {"through a symbolic link", QStringLiteral("kelvaro"), 1000,
         folder + QStringLiteral("/link"), true},
        {"another user", QStringLiteral("kelvaro"), 1001, real, false},
        {"another program", QStringLiteral("kelvaro-unlock"), 1000, real, false},
        {"another runtime folder", QStringLiteral("kelvaro"), 1000, folder, false},
        {"no runtime folder", QStringLiteral("kelvaro"), 1000, QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PosixInstanceLock::NameFor(c.program, c.uid, c.runtimeDir) == base, c.same);
    }
}

TEST(InstanceLockName, FitsASocketAddressHoweverLongTheRuntimeFolder)
{
    const QString deep = QStringLiteral("/run/user/1000/") + QString(3000, QLatin1Char('x'));
    const QString name = PosixInstanceLock::NameFor(QStringLiteral("kelvaro"), 4294967295u, deep);
    // An abstract address holds the name after its leading null byte.
    EXPECT_LT(name.toUtf8().size(), static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)) - 1);
    EXPECT_TRUE(name.startsWith(QStringLiteral("kelvaro-4294967295-")));
}

TEST(InstanceLockName, ThisUsersNameFollowsTheEnvironment)
{
    ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", "/run/user/test-a");
    const QString a = PosixInstanceLock::NameForThisUser(QStringLiteral("kelvaro"));
    EXPECT_EQ(a, PosixInstanceLock::NameFor(QStringLiteral("kelvaro"), geteuid(),
                                            QStringLiteral("/run/user/test-a")));
    ScopedEnvironmentVariable other("XDG_RUNTIME_DIR", "/run/user/test-b");
    EXPECT_NE(PosixInstanceLock::NameForThisUser(QStringLiteral("kelvaro")), a);
}

TEST(PosixInstanceLock, FirstHoldsLaterOnesFindItHeldUntilItEnds)
{
    const QString name = UniqueName();
    auto first = std::make_unique<PosixInstanceLock>(name);
    EXPECT_EQ(first->state(), PosixInstanceLock::State::Held);
    EXPECT_FALSE(first->anotherCopyRuns());
    for (int i = 0; i < 3; ++i) {
        PosixInstanceLock later(name);
        EXPECT_EQ(later.state(), PosixInstanceLock::State::HeldElsewhere);
        EXPECT_TRUE(later.anotherCopyRuns());
    }
    PosixInstanceLock elsewhere(UniqueName());
    EXPECT_EQ(elsewhere.state(), PosixInstanceLock::State::Held);

    // Nothing is left behind: the next copy takes the lock at once.
    first.reset();
    PosixInstanceLock next(name);
    EXPECT_EQ(next.state(), PosixInstanceLock::State::Held);
}

TEST(PosixInstanceLock, RequestReachesTheHolderEvenWhileItIsBusy)
{
    const QString name = UniqueName();
    PosixInstanceLock holder(name);
    QSignalSpy requests(&holder, &PosixInstanceLock::activationRequested);
    // This thread is the holder's too: it handles nothing while the later copies ask, as a
    // holder busy at start would; each copy leaves its request and ends.
    for (const QString &token : {QStringLiteral("token-1_2.3"), QString()}) {
        PosixInstanceLock later(name);
        ASSERT_TRUE(later.anotherCopyRuns());
        EXPECT_TRUE(later.requestActivation(token));
    }
    EXPECT_EQ(NextToken(requests), QStringLiteral("token-1_2.3"));
    EXPECT_EQ(NextToken(requests), QString());
}

TEST(PosixInstanceLock, HolderIgnoresPeersOfAnotherUser)
{
    const QString name = UniqueName();
    int peers = 0;
    // The first peer to connect counts as another user's.
    PosixInstanceLock holder(name, [&peers](qintptr) { return ++peers > 1; });
    QSignalSpy requests(&holder, &PosixInstanceLock::activationRequested);
    {
        PosixInstanceLock stranger(name);
        ASSERT_TRUE(stranger.anotherCopyRuns());
        stranger.requestActivation(QStringLiteral("stranger"));
    }
    PosixInstanceLock own(name);
    ASSERT_TRUE(own.requestActivation(QStringLiteral("own")));
    EXPECT_EQ(NextToken(requests), QStringLiteral("own"));
    EXPECT_EQ(peers, 2);
}

TEST(PosixInstanceLock, NameHeldByAnotherUserLetsThisCopyRunWithoutTalkingToIt)
{
    const QString name = UniqueName();
    PosixInstanceLock holder(name);
    QSignalSpy requests(&holder, &PosixInstanceLock::activationRequested);
    {
        PosixInstanceLock later(name, [](qintptr) { return false; });
        EXPECT_EQ(later.state(), PosixInstanceLock::State::Unavailable);
        EXPECT_FALSE(later.anotherCopyRuns());
        EXPECT_FALSE(later.requestActivation(QStringLiteral("secret")));
    }
    PosixInstanceLock own(name);
    ASSERT_TRUE(own.requestActivation(QStringLiteral("own")));
    EXPECT_EQ(NextToken(requests), QStringLiteral("own"));
}

TEST(PosixInstanceLock, HolderDropsMalformedAndOverlongRequests)
{
    const QString name = UniqueName();
    PosixInstanceLock holder(name);
    QSignalSpy requests(&holder, &PosixInstanceLock::activationRequested);
    const QByteArray sent[] = {
        "hello\n",
        "activatex\n",
        QByteArray(PosixInstanceLock::MaxRequestBytes + 10, 'a') + "\nactivate\n",
        "activate never-ends",
    };
    for (const QByteArray &bytes : sent) {
        QLocalSocket peer;
        peer.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        peer.connectToServer(name);
        ASSERT_TRUE(peer.waitForConnected(5000));
        peer.write(bytes);
        ASSERT_TRUE(peer.waitForBytesWritten(5000));
    }
    PosixInstanceLock own(name);
    ASSERT_TRUE(own.requestActivation(QStringLiteral("own")));
    EXPECT_EQ(NextToken(requests), QStringLiteral("own"));
}

TEST(PosixInstanceLock, UnreachableHolderMeansAnotherCopyRunsAfterABoundedWait)
{
    // A process that has bound the name but does not listen (stuck between the two, say).
    const QString name = UniqueName();
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = name.toUtf8();
    std::memcpy(address.sun_path + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bytes.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr *>(&address), length), 0);

    PosixInstanceLock later(name);
    EXPECT_EQ(later.state(), PosixInstanceLock::State::HeldElsewhere);
    EXPECT_FALSE(later.requestActivation(QString()));
    close(fd);
}

TEST(PosixInstanceLock, NoSocketToBeHadLetsTheCopyRun)
{
    PosixInstanceLock lock(QString{});
    EXPECT_EQ(lock.state(), PosixInstanceLock::State::Unavailable);
    EXPECT_FALSE(lock.anotherCopyRuns());
}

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
        QString token = QStringLiteral("unchanged");
        EXPECT_EQ(PosixInstanceLock::ParseActivationRequest(c.line, &token), c.valid);
        if (c.valid) {
            EXPECT_EQ(token, c.token);
        }
    }

    // What a later copy writes reads back as its token, or without one when it cannot go.
    for (const QString &token : {QStringLiteral("kwin-1234"), QString(), QStringLiteral("a\nb"),
                                 QString(PosixInstanceLock::MaxRequestBytes, QLatin1Char('t'))}) {
        QString read = QStringLiteral("unchanged");
        const QByteArray request = PosixInstanceLock::ActivationRequest(token);
        EXPECT_LT(request.size(), PosixInstanceLock::MaxRequestBytes);
        ASSERT_TRUE(PosixInstanceLock::ParseActivationRequest(request, &read));
        EXPECT_EQ(read, request.contains(' ') ? token : QString());
        EXPECT_EQ(request.contains(' '), token == QStringLiteral("kwin-1234"));
    }
}
