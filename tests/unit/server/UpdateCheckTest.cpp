/*
 * Tests the update check job, which sends one request on a worker thread, splits the reply into
 * name=value tokens and reports the result through a callback that runs on the caller's thread.
 * Version texts are compared by their UTF-16 code units, so a newer server version raises a notice
 * with a link caption. Two shared globals govern it: CheckForUpdates allows one check per run and
 * is cleared when a check starts, and InProcess lets only one server exchange run at a time. The
 * fixture either gives the job a scripted reply function, or points a real HttpClient at a
 * ScriptedServer through the environment variable that names the server. The last suite covers
 * which download-info addresses OpenDownloadInfoURL hands to the desktop.
 */
#include "server/UpdateCheck.h"
#include "fakes/FakeDesktopServices.h"
#include "server/HttpClient.h"
#include "server/PermissionProtocol.h"
#include "server/ServerTransport.h"
#include "support/Gate.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScriptedServer.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>

namespace {

// The program's own version in most cases below; the version cases are picked to sit on either
// side of it.
const QString OwnVersion = QStringLiteral("2.0.0.1065");

// Each case runs in its own process, but the flag is reset anyway so cases stay
// independent when run together.
class UpdateCheckTest : public ::testing::Test
{
protected:
    // Every check clears CheckForUpdates when it starts, so each case must set it again or its
    // first start would be refused.
    void SetUp() override { CheckForUpdates = true; }
    // A case may leave InProcess held on purpose, as the one that presets it does; clearing it
    // here keeps that from reaching later cases.
    void TearDown() override { InProcess = false; }

    // One check with the given reply, run to its end: std::nullopt when it did not start.
    std::optional<UpdateCheckResult> check(const QString &reply,
                                           const QString &ownVersion = OwnVersion)
    {
        // The callback writes into this local by reference, so the job must not outlive this call;
        // it is destroyed before the return.
        std::optional<UpdateCheckResult> result;
        UpdateCheckJob job([&](const UpdateCheckResult &r) { result = r; });
        // The request is made on a worker: it hands the text over under a lock.
        if (!job.start(ownVersion, [this, reply](const QString &request) {
                const std::lock_guard lock(requestsMutex);
                requests.append(request);
                return reply;
            }))
            return std::nullopt;
        // qWaitFor runs the event loop, and the report can only arrive through it, on this thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }));
        EXPECT_FALSE(job.isRunning());
        return result;
    }

    // The same through the real transport.
    std::optional<UpdateCheckResult> checkThrough(HttpClient &client)
    {
        std::optional<UpdateCheckResult> result;
        UpdateCheckJob job([&](const UpdateCheckResult &r) { result = r; });
        // start returns false when this run has already checked; the caller then gets
        // std::nullopt.
        if (!job.start(client))
            return std::nullopt;
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }));
        return result;
    }

    // Guards requests, which the worker appends to while the test thread reads it after the wait.
    std::mutex requestsMutex;
    QStringList requests;
};

// name becomes the suffix of the generated test name; notice says whether a notice is expected.
struct VersionCase
{
    const char *name;
    QString serverVersion;
    bool notice;
};

class UpdateCheckVersionTest : public UpdateCheckTest,
                               public ::testing::WithParamInterface<VersionCase>
{};

TEST_P(UpdateCheckVersionTest, NoticeOnlyForAGreaterVersionText)
{
    // The reply carries the server version and an info address, so only the version decides
    // whether a notice appears.
    const auto result = check(QStringLiteral("Version=") + GetParam().serverVersion +
                              QStringLiteral("&DownloadInfoURL=https://www.quorvane.example/new"));

    ASSERT_TRUE(result);
    EXPECT_EQ(result->ClientData.Version, GetParam().serverVersion);
    // The caption puts the server version in parentheses and marks the clickable part with link
    // tags.
    if (GetParam().notice) {
        EXPECT_EQ(result->InfoLinkCaption, QStringLiteral("A new program version (") +
                                               GetParam().serverVersion +
                                               QStringLiteral(") is available. Download it "
                                                              "<link>here</link>"));
        EXPECT_TRUE(result->InfoIconVisible);
    } else {
        EXPECT_TRUE(result->InfoLinkCaption.isEmpty());
        EXPECT_FALSE(result->InfoIconVisible);
    }
}

// Compared as text: "999" beats "1066" at its first character, "10.0.0.0" loses
// to "2.0.0.1065" at its first.
INSTANTIATE_TEST_SUITE_P(
    Versions, UpdateCheckVersionTest,
    ::testing::Values(VersionCase{"Newer", QStringLiteral("2.0.0.1066"), true},
                      VersionCase{"Equal", QStringLiteral("2.0.0.1065"), false},
                      VersionCase{"GreaterAsText", QStringLiteral("2.0.0.999"), true},
                      VersionCase{"SmallerAsText", QStringLiteral("10.0.0.0"), false},
                      VersionCase{"LongerWithSameBeginning", QStringLiteral("2.0.0.1065.1"), true},
                      VersionCase{"Older", QStringLiteral("1.9.9.9999"), false},
                      VersionCase{"Empty", QString(), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, ComparesUtf16CodeUnitsAsUnsignedNumbers)
{
    // U+FF10 is above every ASCII character; a surrogate (U+D83D) is below it.
    EXPECT_TRUE(IsNewerClientVersion(QString::fromUtf16(u"2.0.0.\uff10"), OwnVersion));
    // The emoji's first unit is the surrogate 0xD83D, below 0xFF10, so the full-width digit counts
    // as newer although its code point is smaller.
    EXPECT_TRUE(
        IsNewerClientVersion(QString::fromUtf16(u"\uff10"), QString::fromUtf16(u"\U0001F600")));
    // A version equal to the start of the other one is the smaller of the two, so adding a
    // trailing dot makes the own version the greater.
    EXPECT_FALSE(IsNewerClientVersion(QStringLiteral("2.0.0.1065"), QStringLiteral("2.0.0.1065.")));
    // Case matters: no folding.
    EXPECT_TRUE(IsNewerClientVersion(QStringLiteral("a"), QStringLiteral("B")));
}

TEST_F(UpdateCheckTest, ReadsEveryFieldFromItsToken)
{
    // The info address holds its own '=' and '?', so a token must split at its first '=' only; the
    // unknown token Other is ignored.
    const auto result = check(QStringLiteral(
        "Version=2.1.0.0&DownloadInfoURL=http://q.example/info?x=1&DownloadSetupURL=http://"
        "q.example/setup.exe&DownloadUpdateOnlyURL=http://q.example/update.exe&Other=1"));

    ASSERT_TRUE(result);
    EXPECT_EQ(result->CurrentClientVersion, OwnVersion);
    EXPECT_EQ(result->ClientData.Version, QStringLiteral("2.1.0.0"));
    EXPECT_EQ(result->ClientData.DownloadInfoURL, QStringLiteral("http://q.example/info?x=1"));
    EXPECT_EQ(result->ClientData.DownloadSetupURL, QStringLiteral("http://q.example/setup.exe"));
    EXPECT_EQ(result->ClientData.DownloadUpdateOnlyURL,
              QStringLiteral("http://q.example/update.exe"));
    // The worker was called exactly once, with the text BuildCheckUpdateRequest gives.
    EXPECT_EQ(requests, QStringList{BuildCheckUpdateRequest()});
}

TEST_F(UpdateCheckTest, EmptyReplyShowsNothingAndIsNeverRepeated)
{
    const auto first = check(QString());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->InfoLinkCaption.isEmpty());
    EXPECT_FALSE(first->InfoIconVisible);
    EXPECT_TRUE(first->ClientData.Version.isEmpty());
    EXPECT_TRUE(first->ClientData.DownloadInfoURL.isEmpty());
    // The flag is already cleared by the first check, so the second one below never starts and
    // sends no request.
    EXPECT_FALSE(CheckForUpdates);

    EXPECT_FALSE(check(QStringLiteral("Version=9.9.9.9")));
    EXPECT_EQ(requests.size(), 1);
}

TEST_F(UpdateCheckTest, ProgramWithoutVersionSeesAnyVersionAsNewer)
{
    // An empty own version sorts below any non-empty text, so any version the server sends counts
    // as newer.
    const auto result = check(QStringLiteral("Version=0.0.0.1"), QString());
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->InfoIconVisible);
}

TEST_F(UpdateCheckTest, NewerVersionWithoutInfoAddressShowsTheNoticeButOpensNothing)
{
    const auto result =
        check(QStringLiteral("Version=2.0.0.1066&DownloadSetupURL=http://x.example/"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->InfoIconVisible);
    EXPECT_FALSE(result->InfoLinkCaption.isEmpty());

    FakeDesktopServices desktop;
    // The notice needs only a newer version; opening needs an info address, and with none this
    // returns false and opens nothing.
    EXPECT_FALSE(OpenDownloadInfoURL(desktop, result->ClientData, DesktopServices::NoOwner));
    EXPECT_TRUE(desktop.openedLinks.isEmpty());
}

// The real transport: one request on the wire per run, even when it failed.
TEST_F(UpdateCheckTest, AsksTheServerOncePerRun)
{
    ScriptedServer server;
    ASSERT_TRUE(server.isListening());
    ScopedEnvironmentVariable env("KELVARO_PERMISSION_SERVER",
                                  server.address().toUtf8().constData());
    // Content-Length is taken from the body's size so the reply is complete and the client does
    // not wait for more.
    const QByteArray body = "Version=99.0.0.0&DownloadInfoURL=http://q.example/new";
    server.setDefaultScript(ScriptedServer::reply(
        "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
        body));
    HttpClient client;

    const auto result = checkThrough(client);

    ASSERT_TRUE(result);
    // A single connection, so the check made one request with no retry.
    ASSERT_EQ(server.connectionCount(), 1);
    EXPECT_TRUE(server.request(0).startsWith("GET /?Request=ClientCheckUpdate HTTP/1.1\r\n"));
    // The version record this test program carries, as the program carries its own.
    EXPECT_EQ(result->CurrentClientVersion, QStringLiteral("2.0.0.1065"));
    EXPECT_EQ(result->InfoLinkCaption,
              QStringLiteral("A new program version (99.0.0.0) is available. Download it "
                             "<link>here</link>"));

    // CheckForUpdates is cleared now, so a second run is refused and the server sees no new
    // connection.
    EXPECT_FALSE(checkThrough(client));
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(UpdateCheckTest, FailedRequestIsNotRepeated)
{
    // The server exists only inside the block, so the check is aimed at a port whose server is
    // already gone.
    quint16 closedPort = 0;
    {
        ScriptedServer gone;
        closedPort = gone.port();
    }
    ScopedEnvironmentVariable env(
        "KELVARO_PERMISSION_SERVER",
        ("http://127.0.0.1:" + QByteArray::number(closedPort)).constData());
    HttpClient client;

    const auto result = checkThrough(client);

    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ClientData.Version.isEmpty());
    EXPECT_FALSE(result->InfoIconVisible);
    EXPECT_FALSE(CheckForUpdates);
    // A failed request also used up this run's one check.
    EXPECT_FALSE(checkThrough(client));
}

// Nothing waits for the check: start returns while the request is still under way, and
// the exchange holds InProcess until its reply is in, as every exchange does.
TEST_F(UpdateCheckTest, RunsWhileTheCallerGoesOnAndHoldsInProcessUntilTheReply)
{
    // Shared with the worker's lambda, so the gate stays alive for as long as the blocked worker
    // holds it.
    auto gate = std::make_shared<Gate>();
    std::optional<UpdateCheckResult> result;
    UpdateCheckJob job([&](const UpdateCheckResult &r) { result = r; });
    ASSERT_TRUE(job.start(OwnVersion, [gate](const QString &) {
        gate->wait();
        return QStringLiteral("Version=2.0.0.1066");
    }));
    // The worker is still blocked at the gate, yet start has returned with the exchange marked
    // under way.
    EXPECT_TRUE(job.isRunning());
    EXPECT_TRUE(InProcess);
    EXPECT_FALSE(CheckForUpdates);
    EXPECT_EQ(job.currentClientVersion(), OwnVersion);

    // Another exchange meanwhile is refused at once, without a connection.
    ScriptedServer server;
    HttpClient client;
    // While InProcess is held, SendServerRequest returns an empty reply and makes no connection.
    EXPECT_TRUE(SendServerRequest(client, server.address() + "/?Request=Unlock").isEmpty());
    EXPECT_EQ(server.connectionCount(), 0);

    // Events are run before the release to show that no report can come while the request is
    // unanswered.
    QCoreApplication::processEvents();
    EXPECT_FALSE(result);
    gate->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }));
    EXPECT_TRUE(result->InfoIconVisible);
    EXPECT_FALSE(job.isRunning());
    EXPECT_FALSE(InProcess);
}

// A request that throws on its worker (out of memory, an error of the I/O loop) is a check that
// got no reply: it reports, shows no notice and frees InProcess; the program goes on.
TEST_F(UpdateCheckTest, RequestThatThrowsEndsAsAFailedCheck)
{
    // Each case's send throws instead of returning a reply; both kinds must end the same way.
    const struct
    {
        const char *name;
        UpdateRequestFunction send;
    } cases[] = {
        {"bad_alloc", [](const QString &) -> QString { throw std::bad_alloc(); }},
        {"system_error",
         [](const QString &) -> QString {
             throw std::system_error(std::make_error_code(std::errc::connection_refused));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared by the previous case's start, so it is set again before each start.
        CheckForUpdates = true;
        std::optional<UpdateCheckResult> result;
        UpdateCheckJob job([&](const UpdateCheckResult &r) { result = r; });
        ASSERT_TRUE(job.start(OwnVersion, c.send));
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }));
        EXPECT_FALSE(result->InfoIconVisible);
        EXPECT_TRUE(result->InfoLinkCaption.isEmpty());
        EXPECT_FALSE(job.isRunning());
        EXPECT_FALSE(InProcess);
    }
}

TEST_F(UpdateCheckTest, AbandonedCheckReportsNothingFreesInProcessAtOnceAndIsNotRepeated)
{
    auto gate = std::make_shared<Gate>();
    int reports = 0;
    UpdateCheckJob job([&](const UpdateCheckResult &) { ++reports; });
    ASSERT_TRUE(job.start(OwnVersion, [gate](const QString &) {
        gate->wait();
        return QStringLiteral("Version=9.0.0.0");
    }));
    // abandon frees InProcess and stops the job at once, while its worker is still blocked at the
    // gate.
    job.abandon();
    EXPECT_FALSE(job.isRunning());
    EXPECT_FALSE(InProcess);

    gate->release();
    // Gives the released worker time to finish and post its reply, which must then be dropped.
    QThread::msleep(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);
    // The abandoned check still used up CheckForUpdates, so this start is refused and nothing is
    // reported.
    EXPECT_FALSE(job.start(OwnVersion, [](const QString &) { return QString(); }));
    EXPECT_EQ(reports, 0);
}

// A check that finds another exchange under way cannot ask: it ends at once as a failed
// request does, and InProcess stays with the exchange that holds it.
TEST_F(UpdateCheckTest, CheckWhileAnotherExchangeRunsEndsAtOnceWithoutARequest)
{
    // Held here as if another exchange were under way; TearDown clears it afterwards.
    InProcess = true;
    std::optional<UpdateCheckResult> result;
    UpdateCheckJob job([&](const UpdateCheckResult &r) { result = r; });
    bool asked = false;
    ASSERT_TRUE(job.start(OwnVersion, [&asked](const QString &) {
        asked = true;
        return QStringLiteral("Version=9.0.0.0");
    }));
    // No wait here: start has already reported, from within the call itself.
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->InfoIconVisible);
    EXPECT_FALSE(job.isRunning());
    EXPECT_TRUE(InProcess);
    // The request function was never called.
    EXPECT_FALSE(asked);
}

// The program's end, or a batch, gives up a check whose server keeps it waiting: the
// connection is closed there and then, not when the server or a time limit ends it.
TEST_F(UpdateCheckTest, GivingUpTheCheckClosesItsConnectionAtOnce)
{
    // Both ways of giving up run the same steps: abandon on a live job, then destroying the job.
    for (const bool byDestruction : {false, true}) {
        SCOPED_TRACE(byDestruction ? "job destroyed" : "job abandoned");
        CheckForUpdates = true;
        ScriptedServer server;
        ASSERT_TRUE(server.isListening());
        // The server takes the request and never replies, so only the client side can end the
        // connection.
        server.setDefaultScript(ScriptedServer::Script().holdOpen());
        const ScopedEnvironmentVariable env("KELVARO_PERMISSION_SERVER",
                                            server.address().toUtf8().constData());
        HttpClient client;
        int reports = 0;
        auto job = std::make_unique<UpdateCheckJob>([&](const UpdateCheckResult &) { ++reports; });
        ASSERT_TRUE(job->start(client));
        // Waiting until the request has reached the server makes sure a connection is open before
        // it is given up.
        ASSERT_TRUE(server.waitForRequests(1, 10000));
        EXPECT_TRUE(job->isRunning());

        if (byDestruction)
            job.reset();
        else
            job->abandon();
        EXPECT_FALSE(InProcess);
        // Far below the 30-second read limit that would otherwise end it.
        EXPECT_TRUE(server.waitForEndedConnections(1, 5000));
        // Leaves time for any late report to arrive; none may.
        QTest::qWait(20);
        EXPECT_EQ(reports, 0);
    }
}

// The reply is taken in on this thread: a cookie it sets goes with the next request.
TEST_F(UpdateCheckTest, CookieOfTheReplyGoesWithTheNextRequest)
{
    // The first connection gets the reply with the cookie and every later one gets the default
    // reply.
    ScriptedServer server;
    ASSERT_TRUE(server.isListening());
    server.enqueue(ScriptedServer::reply("HTTP/1.1 200 OK\r\nSet-Cookie: session=abc; Path=/\r\n"
                                         "Content-Length: 16\r\n\r\nVersion=2.0.0.99"));
    server.setDefaultScript(
        ScriptedServer::reply("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nRetVal=0"));
    const ScopedEnvironmentVariable env("KELVARO_PERMISSION_SERVER",
                                        server.address().toUtf8().constData());
    HttpClient client;

    const auto result = checkThrough(client);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ClientData.Version, "2.0.0.99");
    EXPECT_FALSE(InProcess);
    // InProcess is free again, so this second exchange goes out over the same client.
    EXPECT_EQ(SendServerRequest(client, server.address() + "/?Request=Unlock"), "RetVal=0");
    ASSERT_EQ(server.connectionCount(), 2);
    // The second request carries the cookie from the first reply, so both exchanges share the
    // client's cookie store.
    EXPECT_TRUE(server.request(1).contains("\r\nCookie: session=abc\r\n"));
}

struct AddressCase
{
    QString address;
    bool opened;
};

class DownloadInfoAddressTest : public ::testing::TestWithParam<AddressCase>
{};

TEST_P(DownloadInfoAddressTest, OnlyWebAddressesAreOpened)
{
    FakeDesktopServices desktop;
    TClientDataFromServer data;
    data.DownloadInfoURL = GetParam().address;

    // Any window handle does here; the test checks that the same value reaches the desktop as the
    // link's owner.
    const WId mainWindow = 0x4d2;
    // The return value says whether the address was handed to the desktop.
    EXPECT_EQ(OpenDownloadInfoURL(desktop, data, mainWindow), GetParam().opened);

    if (GetParam().opened) {
        // The address exactly as the server wrote it, owned by the window given.
        EXPECT_EQ(desktop.openedLinks, QStringList{GetParam().address});
        EXPECT_EQ(desktop.linkOwners, QList<WId>{mainWindow});
    } else {
        EXPECT_TRUE(desktop.openedLinks.isEmpty()) << qPrintable(GetParam().address);
    }
}

// Accepted are http and https, in any letter case, with a host after "://"; refused are other
// schemes, relative and scheme-relative forms, an empty host, and any space or line break in the
// text.
INSTANTIATE_TEST_SUITE_P(
    Addresses, DownloadInfoAddressTest,
    ::testing::Values(
        AddressCase{QStringLiteral("http://www.quorvane.example/en/kelvaro-2.1"), true},
        AddressCase{QStringLiteral("https://www.quorvane.example/new?lang=en&x=%20y"), true},
        AddressCase{QStringLiteral("HTTPS://www.quorvane.example/"), true},
        AddressCase{QStringLiteral("http://127.0.0.1:8080/info"), true},
        // What a URL parser would decode, re-encode or fold goes over untouched.
        AddressCase{QStringLiteral("https://www.quorvane.example/new?q=%41%7e+b&r=%2F"), true},
        AddressCase{QString::fromUtf8("https://www.quorvane.example/da/Æblegrød?å=ø"), true},
        AddressCase{QStringLiteral("HTTP://WWW.Quorvane.example:80/./a/../b"), true},
        AddressCase{QString(), false}, AddressCase{QStringLiteral("file:///etc/passwd"), false},
        AddressCase{QStringLiteral("javascript:alert(1)"), false},
        AddressCase{QStringLiteral("/usr/bin/xterm"), false},
        AddressCase{QStringLiteral("download/info.html"), false},
        AddressCase{QStringLiteral("//evil.example/x"), false},
        AddressCase{QStringLiteral("ftp://q.example/setup"), false},
        AddressCase{QStringLiteral("mailto:a@q.example"), false},
        AddressCase{QStringLiteral("smb://q.example/share/setup.exe"), false},
        AddressCase{QStringLiteral("http://"), false},
        AddressCase{QStringLiteral("http:relative"), false},
        AddressCase{QStringLiteral(" http://q.example/"), false},
        AddressCase{QStringLiteral("http://q.example/a b"), false},
        AddressCase{QStringLiteral("http://q.example/\n--flag"), false}));

} // namespace
