/*
 * Drives SendServerRequest and HttpClient against a local ScriptedServer that answers with
 * scripted bytes and records each request, so tests compare exact wire bytes and count
 * connections. Each test gets a fresh server and client; one script is queued per expected
 * connection, and a default script answers any further one, so a retry or followed redirect shows
 * as an extra connection. Tests cover request bytes and Host lines, cookies, statuses and framing,
 * time and size limits, the InProcess flag that allows one exchange at a time, and name lookups
 * that hang or throw; a failed exchange returns an empty string.
 */
#include "server/ServerTransport.h"
#include "server/HttpClient.h"
#include "server/PermissionProtocol.h"

#include "runtime/WorkerTask.h"
#include "support/Gate.h"
#include "support/MainLoop.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkCookieJar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

using namespace std::chrono_literals;

namespace {

// The exact bytes of a request the client sends to a server it knows as hostLine.
QByteArray expectedRequest(const QByteArray &hostLine, const QByteArray &target,
                           const QByteArray &cookie = {})
{
    // The five fixed headers come in this order and spelling; a change to either in the client
    // breaks every exact comparison built here.
    QByteArray bytes = "GET " + target + " HTTP/1.1\r\n" +
                       "Content-Type: text/html\r\n"
                       "Host: " +
                       hostLine +
                       "\r\n"
                       "Accept: text/html, */*\r\n"
                       "Accept-Encoding: identity\r\n"
                       "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
    // The Cookie line, when cookies are due, comes after the fixed headers and before the blank
    // line.
    if (!cookie.isEmpty())
        bytes += "Cookie: " + cookie + "\r\n";
    return bytes + "\r\n";
}

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// A loopback listener that never accepts and whose queue is full: the kernel drops
// further connection attempts, so a connect to it waits until the client gives up. (Wine's
// sockets are the Linux kernel's; Windows itself refuses once the queue is full.)
class DeadAddress
{
public:
    // Each setup step runs only when the one before succeeded; on an error m_port stays 0, which
    // the tests reject with ASSERT_NE.
    DeadAddress()
    {
        boost::system::error_code error;
        m_listener.open(tcp::v4(), error);
        if (!error)
            m_listener.bind({asio::ip::address_v4::loopback(), 0}, error);
        // listen(0) asks the kernel for the smallest backlog, so a few filler connects are enough
        // to fill it.
        if (!error)
            m_listener.listen(0, error);
        const tcp::endpoint address = m_listener.local_endpoint(error);
        if (error)
            return;
        for (int i = 0; i < 4; ++i) {
            // Started, never run: the attempt is queued or waits, either fills.
            m_fillers.emplace_back(m_io).async_connect(address, [](boost::system::error_code) {});
        }
        // The port is set last, so a listener whose endpoint could not be read reports 0.
        m_port = address.port();
    }
    DeadAddress(const DeadAddress &) = delete;
    DeadAddress &operator=(const DeadAddress &) = delete;

    quint16 port() const { return m_port; } // 0 when it could not be set up

private:
    // m_io is declared first, so it is built before and destroyed after the acceptor and sockets
    // made from it.
    asio::io_context m_io;
    tcp::acceptor m_listener{m_io};
    std::vector<tcp::socket> m_fillers;
    quint16 m_port = 0;
};

// A loopback port that was free a moment ago and has no listener now: refused at once.
quint16 RefusingPort()
{
    // Binding to port 0 lets the system pick a free port; the acceptor never listens and closes
    // when this returns, so connects to that port are refused. 0 means setup failed.
    asio::io_context io;
    boost::system::error_code error;
    tcp::acceptor probe(io);
    probe.open(tcp::v4(), error);
    if (!error)
        probe.bind({asio::ip::address_v4::loopback(), 0}, error);
    const tcp::endpoint address = probe.local_endpoint(error);
    return error ? 0 : address.port();
}

// Builds a 200 reply whose Content-Length is the body size; each extra header must end in "\r\n".
// ok("x") gives "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx".
QByteArray ok(const QByteArray &body, const QByteArray &headers = {})
{
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

class ServerTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a listening server every later expectation would fail for a reason other than
        // the one tested.
        ASSERT_TRUE(server.isListening());
        // Five seconds, below the 30-second defaults, keeps a hang in one test from stalling the
        // run for long.
        client.setReadTimeout(5000ms);
        client.setConnectTimeout(5000ms);
    }

    QString send(const QString &pathAndQuery)
    {
        // Goes through SendServerRequest rather than client.get, so the InProcess flag is set and
        // cleared around each call.
        return SendServerRequest(client, server.address() + pathAndQuery);
    }

    // The request bytes for the scripted server, which listens on a port other than 80.
    QByteArray expected(const QByteArray &target, const QByteArray &cookie = {}) const
    {
        // The scripted server's port is never 80, so the Host line carries it.
        return expectedRequest("127.0.0.1:" + QByteArray::number(server.port()), target, cookie);
    }

    ScriptedServer server;
    HttpClient client;
};

// --- the request on the wire ---------------------------------------------------------

struct WireCase
{
    const char *name;
    TDocumentRecord rec; // all empty: the version check
    QByteArray target;
};

void PrintTo(const WireCase &c, std::ostream *os)
{
    *os << c.name;
}

// Filename is non-empty because RequestBytesTest treats an empty Filename as the version-check
// row.
TDocumentRecord byIdentifiers(const QString &doc, const QString &disk, const QString &user,
                              const QString &host)
{
    TDocumentRecord r;
    r.Filename = u"/tmp/a.pdf"_qs;
    r.DocID = doc;
    r.DiskID = disk;
    r.UserID = user;
    r.HostID = host;
    return r;
}

TDocumentRecord byGuid(const QString &guid)
{
    // The identifiers are set too, so the rows show that the GUID alone reaches the wire.
    TDocumentRecord r = byIdentifiers(u"D1"_qs, u"0001"_qs, u"u"_qs, u"h"_qs);
    r.GUID = guid;
    return r;
}

class RequestBytesTest : public ServerTransportTest, public ::testing::WithParamInterface<WireCase>
{};

TEST_P(RequestBytesTest, ExactBytes)
{
    const WireCase &c = GetParam();
    ScopedEnvironmentVariable env("KELVARO_PERMISSION_SERVER",
                                  server.address().toUtf8().constData());
    server.enqueue(ScriptedServer::reply(ok("RetVal=0&x=1")));
    // TDocumentRecord{} has an empty Filename, which marks the version-check row.
    const bool versionCheck = c.rec.Filename.isEmpty();
    const QString request = versionCheck ? BuildCheckUpdateRequest() : BuildUnlockRequest(c.rec);
    EXPECT_EQ(SendServerRequest(client, request), u"RetVal=0&x=1"_qs);
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    EXPECT_EQ(server.request(0), expected(c.target));
    // One connection: the request was sent once and not retried.
    EXPECT_EQ(server.connectionCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RequestBytesTest,
    ::testing::Values(
        WireCase{"VersionCheck", TDocumentRecord{}, "/?Request=ClientCheckUpdate"},
        WireCase{"UnlockByGuid", byGuid(u"X1-2"_qs), "/?Request=Unlock&GUID=X1-2"},
        WireCase{"UnlockByIdentifiers",
                 byIdentifiers(u"DOC7"_qs, u"00A1000F"_qs, u"jo"_qs, u"pc"_qs),
                 "/?Request=Unlock&DocID=DOC7&DiskID=00A1000F&UserID=jo&HostID=pc"},
        WireCase{"NonAsciiBecomesQuestionMark",
                 byIdentifiers(u"D"_qs, u"S"_qs, u"J\u00f6rg"_qs, u"\U0001F600"_qs),
                 "/?Request=Unlock&DocID=D&DiskID=S&UserID=J?rg&HostID=??"},
        // Only the space is encoded: "&", "%" (a literal "%20" too) and "#"
        // go out as they are.
        WireCase{"SpaceEncodedAmpersandPercentHashRaw",
                 byIdentifiers(u"a b"_qs, u"1&2"_qs, u"100%"_qs, u"h#1 %20"_qs),
                 "/?Request=Unlock&DocID=a%20b&DiskID=1&2&UserID=100%&HostID=h#1%20%20"},
        WireCase{"SpacesAroundAndInsideGuid", byGuid(u" G 1 "_qs),
                 "/?Request=Unlock&GUID=%20G%201%20"},
        WireCase{"LineBreakInValueEncoded",
                 byIdentifiers(u"D\r\nX-Evil: 1"_qs, u"S"_qs, u"U"_qs, u"H"_qs),
                 "/?Request=Unlock&DocID=D%0D%0AX-Evil:%201&DiskID=S&UserID=U&HostID=H"}),
    [](const ::testing::TestParamInfo<WireCase> &info) { return std::string(info.param.name); });

TEST_F(ServerTransportTest, ControlCharactersInRawRequestTextAddNoHeaderLine)
{
    // A request text that did not come from the builder still cannot break lines.
    server.enqueue(ScriptedServer::reply(ok("fine")));
    // Each CR, LF, space and 0x01 in the target is percent-encoded, so the whole text stays one
    // request target on one line.
    EXPECT_EQ(send(u"/?Request=Unlock&GUID=a\r\nX-Evil: 1\r\n\r\nGET /x HTTP/1.1\n\x01"_qs),
              u"fine"_qs);
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    const QByteArray wire = server.request(0);
    EXPECT_EQ(wire, expected("/?Request=Unlock&GUID=a%0D%0AX-Evil:%201%0D%0A%0D%0AGET%20/x%20"
                             "HTTP/1.1%0A%01"));
    EXPECT_EQ(wire.count("\r\n"), 7); // request line, five headers, the blank line
    EXPECT_EQ(wire.left(wire.indexOf("\r\n")).count(' '), 2); // only around the target
}

TEST_F(ServerTransportTest, SchemeIsCaseInsensitive)
{
    // "HTTP" in upper case is accepted and the request goes out as usual.
    server.enqueue(ScriptedServer::reply(ok("x")));
    EXPECT_EQ(SendServerRequest(
                  client, u"HTTP://127.0.0.1:%1/?Request=ClientCheckUpdate"_qs.arg(server.port())),
              u"x"_qs);
    EXPECT_EQ(server.request(0), expected("/?Request=ClientCheckUpdate"));
}

// The Host line as a server with several names needs it: the port unless it is 80.
// Every name is resolved to the scripted server, so any port can be named.
struct HostLineCase
{
    const char *name;
    const char *authority; // between "http://" and the path
    QString resolvedHost;  // what the client asked the resolver for
    quint16 resolvedPort;
    // The exact Host header value expected on the wire.
    QByteArray hostLine;
};

void PrintTo(const HostLineCase &c, std::ostream *os)
{
    *os << c.name;
}

class HostLineTest : public ServerTransportTest, public ::testing::WithParamInterface<HostLineCase>
{};

TEST_P(HostLineTest, PortOnlyWhenNotEighty)
{
    const HostLineCase &c = GetParam();
    // Records each resolver call; exactly one is expected, with the bare host name and the numeric
    // port.
    QList<std::pair<QString, quint16>> asked;
    client.setResolver([&](const QString &host, quint16 port) {
        asked.append({host, port});
        // Every name resolves to the scripted server, so the name and port in the URL only shape
        // the lookup and the Host line.
        return QList<HttpClient::Endpoint>{{QHostAddress::LocalHost, server.port()}};
    });
    server.enqueue(ScriptedServer::reply(ok("RetVal=0")));
    EXPECT_EQ(SendServerRequest(client, u"http://"_qs + QString::fromUtf8(c.authority) +
                                            u"/?Request=ClientCheckUpdate"_qs),
              u"RetVal=0"_qs);
    EXPECT_EQ(asked, (QList<std::pair<QString, quint16>>{{c.resolvedHost, c.resolvedPort}}));
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    EXPECT_EQ(server.request(0), expectedRequest(c.hostLine, "/?Request=ClientCheckUpdate"));
}

// Rows: "080" parses as 80 and so leaves the port out; user and password are dropped from both the
// lookup and the Host line; an IPv6 literal is looked up without brackets, while the Host line
// keeps them.
INSTANTIATE_TEST_SUITE_P(
    Authorities, HostLineTest,
    ::testing::Values(HostLineCase{"ExplicitEighty", "permission.example:80",
                                   u"permission.example"_qs, 80, "permission.example"},
                      HostLineCase{"NoPort", "permission.example", u"permission.example"_qs, 80,
                                   "permission.example"},
                      HostLineCase{"EightyWithLeadingZero", "permission.example:080",
                                   u"permission.example"_qs, 80, "permission.example"},
                      HostLineCase{"OtherPort", "permission.example:8080", u"permission.example"_qs,
                                   8080, "permission.example:8080"},
                      HostLineCase{"CredentialsDropped", "user:secret@permission.example:81",
                                   u"permission.example"_qs, 81, "permission.example:81"},
                      HostLineCase{"Ipv6Eighty", "[::1]:80", u"::1"_qs, 80, "[::1]"},
                      HostLineCase{"Ipv6OtherPort", "[::1]:8443", u"::1"_qs, 8443, "[::1]:8443"}),
    [](const ::testing::TestParamInfo<HostLineCase> &info) {
        return std::string(info.param.name);
    });

// The built-in server address names port 80: its Host line is the host name alone.
TEST_F(ServerTransportTest, BuiltInAddressSendsTheHostAlone)
{
    ScopedEnvironmentVariable env("KELVARO_PERMISSION_SERVER", nullptr);
    const QString address = PermissionServerAddress();
    ASSERT_TRUE(address.startsWith(u"http://") && address.endsWith(u":80"))
        << address.toStdString();
    const QByteArray host = address.mid(7, address.size() - 10).toLatin1();
    // The built-in name is never looked up for real: any name resolves to the local scripted
    // server.
    client.setResolver([&](const QString &, quint16) {
        return QList<HttpClient::Endpoint>{{QHostAddress::LocalHost, server.port()}};
    });
    server.enqueue(ScriptedServer::reply(ok("Version=1")));
    EXPECT_EQ(SendServerRequest(client, BuildCheckUpdateRequest()), u"Version=1"_qs);
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    EXPECT_EQ(server.request(0), expectedRequest(host, "/?Request=ClientCheckUpdate"));
}

class BadAddressTest : public ServerTransportTest,
                       public ::testing::WithParamInterface<const char *>
{};

TEST_P(BadAddressTest, EmptyWithoutConnecting)
{
    // A default script answers any connection, so a request that got through would be counted.
    server.setDefaultScript(ScriptedServer::reply(ok("should not be asked")));
    // "%1" takes the server port, so each row would reach the live server if its address were
    // accepted.
    const QString request = QString::fromUtf8(GetParam()).arg(server.port());
    EXPECT_EQ(SendServerRequest(client, request), QString());
    EXPECT_FALSE(InProcess);
    // Zero connections: the address was refused before any connect.
    EXPECT_EQ(server.connectionCount(), 0);
}

// Rows: empty text, no scheme, https, ftp, empty host, a port above 65535, a non-numeric port and
// an unclosed IPv6 bracket.
INSTANTIATE_TEST_SUITE_P(Addresses, BadAddressTest,
                         ::testing::Values("", "127.0.0.1:%1/?Request=ClientCheckUpdate",
                                           "https://127.0.0.1:%1/?Request=ClientCheckUpdate",
                                           "ftp://127.0.0.1:%1/", "http://:%1/",
                                           "http://127.0.0.1:99999/%1", "http://127.0.0.1:x%1/",
                                           "http://[::1/%1"));

// --- cookies -------------------------------------------------------------------------

TEST_F(ServerTransportTest, CookieRoundTrip)
{
    // Two cookies from one reply; the next request sends both in the order received, joined by ";
    // ", without their attributes.
    server.enqueue(ScriptedServer::reply(ok("RetVal=0", "Set-Cookie: session=abc; Path=/\r\n"
                                                        "Set-Cookie: lang=da\r\n")));
    server.enqueue(ScriptedServer::reply(ok("RetVal=0")));
    EXPECT_EQ(send(u"/?Request=ClientCheckUpdate"_qs), u"RetVal=0"_qs);
    EXPECT_EQ(send(u"/?Request=Unlock&GUID=G"_qs), u"RetVal=0"_qs);
    ASSERT_TRUE(server.waitForRequests(2, 5000));
    EXPECT_EQ(server.request(0), expected("/?Request=ClientCheckUpdate"));
    EXPECT_EQ(server.request(1), expected("/?Request=Unlock&GUID=G", "session=abc; lang=da"));
}

TEST_F(ServerTransportTest, CookiesFromFailedRepliesAreKeptAndRulesApply)
{
    // A 404 still stores its cookies; "Path=/other" does not cover "/", and "Max-Age=0" removes
    // its cookie at once, so only "a=1" goes out next.
    server.enqueue(ScriptedServer::reply("HTTP/1.1 404 Not Found\r\n"
                                         "Set-Cookie: a=1\r\n"
                                         "Set-Cookie: elsewhere=2; Path=/other\r\n"
                                         "Set-Cookie: gone=3; Max-Age=0\r\n"
                                         "Content-Length: 4\r\n\r\nnope"));
    server.enqueue(ScriptedServer::reply(ok("done")));
    EXPECT_EQ(send(u"/?Request=ClientCheckUpdate"_qs), QString());
    EXPECT_EQ(send(u"/?Request=ClientCheckUpdate"_qs), u"done"_qs);
    ASSERT_TRUE(server.waitForRequests(2, 5000));
    EXPECT_EQ(server.request(1), expected("/?Request=ClientCheckUpdate", "a=1"));
}

TEST_F(ServerTransportTest, CookieBytesAboveAsciiGoOutAsQuestionMarks)
{
    // "ö" arrives as two UTF-8 bytes and each becomes "?", unlike request text, where "ö" is a
    // single "?".
    server.enqueue(ScriptedServer::reply(ok("1", "Set-Cookie: name=J\xc3\xb6rg!\r\n")));
    server.enqueue(ScriptedServer::reply(ok("2")));
    EXPECT_EQ(send(u"/"_qs), u"1"_qs);
    EXPECT_EQ(send(u"/"_qs), u"2"_qs);
    ASSERT_TRUE(server.waitForRequests(2, 5000));
    EXPECT_EQ(server.request(1), expected("/", "name=J??rg!"));
}

TEST_F(ServerTransportTest, CookiesLiveWithTheirClient)
{
    server.enqueue(ScriptedServer::reply(ok("1", "Set-Cookie: s=1\r\n")));
    server.enqueue(ScriptedServer::reply(ok("2")));
    EXPECT_EQ(send(u"/"_qs), u"1"_qs);
    HttpClient fresh;
    // A new client has its own empty cookie store, so its request carries no Cookie line.
    EXPECT_EQ(SendServerRequest(fresh, server.address() + u"/"_qs), u"2"_qs);
    ASSERT_TRUE(server.waitForRequests(2, 5000));
    EXPECT_EQ(server.request(1), expected("/"));
}

// --- statuses and framing ------------------------------------------------------------

struct ReplyCase
{
    const char *name;
    QByteArray reply;
    QString expected;
};

void PrintTo(const ReplyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReplyTest : public ServerTransportTest, public ::testing::WithParamInterface<ReplyCase>
{};

TEST_P(ReplyTest, BodyOrEmpty)
{
    // Anything after the scripted reply is answered too, so a followed redirect or
    // a retry would be seen as a second connection.
    server.enqueue(ScriptedServer::reply(GetParam().reply));
    server.setDefaultScript(ScriptedServer::reply(ok("second request")));
    EXPECT_EQ(send(u"/?Request=Unlock&GUID=G"_qs), GetParam().expected);
    EXPECT_FALSE(InProcess);
    EXPECT_EQ(server.connectionCount(), 1);
}

// Rows: any 2xx status with a body counts, 203 included; 100 Continue replies are skipped until a
// final one; 101, 204, 3xx (not followed), 4xx and 5xx give empty text, as does a lone 100. Bodies
// are framed by Content-Length, chunks or connection close, and any reply cut short gives empty
// text. In "Chunked", a chunk of 7 holds "RetVal=" and a chunk of 2, whose extension is ignored,
// holds "13", giving "RetVal=13".
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTest,
    ::testing::Values(
        ReplyCase{"ContentLength", ok("RetVal=10&More=1"), u"RetVal=10&More=1"_qs},
        ReplyCase{"Chunked",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                  "7\r\nRetVal=\r\n2;ext=1\r\n13\r\n0\r\nX-Trailer: t\r\n\r\n",
                  u"RetVal=13"_qs},
        ReplyCase{"CloseDelimited", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nRetVal=0&a=b",
                  u"RetVal=0&a=b"_qs},
        ReplyCase{"Http10", "HTTP/1.0 200 OK\r\n\r\nVersion=2.0.0.1066", u"Version=2.0.0.1066"_qs},
        ReplyCase{"OtherSuccessStatus",
                  "HTTP/1.1 203 Non-Authoritative\r\nContent-Length: 1\r\n\r\n7", u"7"_qs},
        ReplyCase{"ContinueThenOk", "HTTP/1.1 100 Continue\r\n\r\n" + ok("RetVal=0&after=100"),
                  u"RetVal=0&after=100"_qs},
        ReplyCase{"TwoContinuesThenOk",
                  "HTTP/1.1 100 Continue\r\nX-A: 1\r\n\r\nHTTP/1.1 100 Continue\r\n\r\n" + ok("z"),
                  u"z"_qs},
        ReplyCase{"KeepAliveStillAnswered",
                  "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok",
                  u"ok"_qs},
        ReplyCase{"EmptyOk", ok(""), QString()},
        ReplyCase{"NoContent", "HTTP/1.1 204 No Content\r\n\r\n", QString()},
        ReplyCase{
            "Redirect",
            "HTTP/1.1 302 Found\r\nLocation: /?Request=Other\r\nContent-Length: 5\r\n\r\nmoved",
            QString()},
        ReplyCase{"NotModified", "HTTP/1.1 304 Not Modified\r\n\r\n", QString()},
        ReplyCase{"Unauthorized",
                  "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n"
                  "Content-Length: 6\r\n\r\ndenied",
                  QString()},
        ReplyCase{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nRetVal=0!",
                  QString()},
        ReplyCase{"ServerError", "HTTP/1.1 500 Internal Server Error\r\n\r\nRetVal=0 but broken",
                  QString()},
        ReplyCase{"SwitchingProtocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n",
                  QString()},
        ReplyCase{"ContinueOnly", "HTTP/1.1 100 Continue\r\n\r\n", QString()},
        ReplyCase{"NotHttp", "RetVal=0\r\n\r\n", QString()},
        ReplyCase{"ClosedBeforeReply", "", QString()},
        ReplyCase{"CutInHeader", "HTTP/1.1 200 OK\r\nContent-Len", QString()},
        ReplyCase{"CutInBody", "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\nRetVal=0", QString()},
        ReplyCase{"CutInChunks",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nRetVal=0&\r\n",
                  QString()},
        ReplyCase{"Utf8Body", ok("N=J\xc3\xb6rg", "Content-Type: text/plain; charset=utf-8\r\n"),
                  u"N=J\u00f6rg"_qs},
        ReplyCase{"TextWithoutCharset", ok("N=J\xc3\xb6rg", "Content-Type: text/plain\r\n"),
                  u"N=J\u00c3\u00b6rg"_qs},
        ReplyCase{"UsAscii", ok("N=J\xc3\xb6rg", "Content-Type: text/plain; charset=us-ascii\r\n"),
                  u"N=J??rg"_qs},
        ReplyCase{
            "HtmlMeta",
            ok("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
               "\xc3\xb6",
               "Content-Type: text/html\r\n"),
            u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\u00f6"_qs}),
    [](const ::testing::TestParamInfo<ReplyCase> &info) { return std::string(info.param.name); });

TEST_F(ServerTransportTest, ResetByServerIsEmpty)
{
    ScriptedServer::Script script;
    // Part of a 50-byte body arrives before the reset, and still no text comes back.
    script.send("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nRetVal").delay(100).reset();
    server.enqueue(script);
    EXPECT_EQ(send(u"/"_qs), QString());
    // InProcess is cleared even when the exchange fails midway.
    EXPECT_FALSE(InProcess);
}

TEST_F(ServerTransportTest, ConnectionRefusedIsEmpty)
{
    // A port with no listener, so the connect is refused at once.
    const quint16 port = RefusingPort();
    ASSERT_NE(port, 0);
    EXPECT_EQ(
        SendServerRequest(client, u"http://127.0.0.1:%1/?Request=ClientCheckUpdate"_qs.arg(port)),
        QString());
    EXPECT_FALSE(InProcess);

    // A failed exchange blocks nothing afterwards.
    server.enqueue(ScriptedServer::reply(ok("after")));
    EXPECT_EQ(send(u"/"_qs), u"after"_qs);
}

TEST_F(ServerTransportTest, ConnectLimitEndsAHangingConnect)
{
    DeadAddress dead;
    ASSERT_NE(dead.port(), 0);
    client.setConnectTimeout(300ms);
    // Far apart, so that only the connect limit can end the exchange within the bound.
    client.setReadTimeout(20000ms);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SendServerRequest(
                  client, u"http://127.0.0.1:%1/?Request=ClientCheckUpdate"_qs.arg(dead.port())),
              QString());
    // Both clocks round and start apart by a little, so the lower bound keeps some slack: it
    // only shows that the attempt waited for its limit instead of failing at once.
    EXPECT_GE(clock.elapsed(), 250);
    // The upper bound shows that the 300 ms connect limit, not the 5- or 20-second ones, ended the
    // attempt.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(InProcess);
}

// Each resolved address gets its own attempt within the limit of the whole connect.
enum class AddressKind { Dead, Refusing, Live };

struct FallbackCase
{
    const char *name;
    std::vector<AddressKind> addresses; // in the order the resolver gives them
    // Limit of the whole connect across all addresses, against the 300 ms limit set for each
    // attempt.
    std::chrono::milliseconds connectLimit;
    // Whether the scripted server should answer and see one connection.
    bool answered;
};

void PrintTo(const FallbackCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConnectFallbackTest : public ServerTransportTest,
                            public ::testing::WithParamInterface<FallbackCase>
{};

TEST_P(ConnectFallbackTest, NextAddressAfterADeadOne)
{
    const FallbackCase &c = GetParam();
    DeadAddress dead;
    ASSERT_NE(dead.port(), 0);
    const quint16 refusing = RefusingPort();
    ASSERT_NE(refusing, 0);
    QList<HttpClient::Endpoint> endpoints;
    for (AddressKind kind : c.addresses) {
        // All three kinds are loopback ports: the filled listener, the port without a listener,
        // and the scripted server.
        const quint16 port = kind == AddressKind::Dead       ? dead.port()
                             : kind == AddressKind::Refusing ? refusing
                                                             : server.port();
        endpoints.append({QHostAddress::LocalHost, port});
    }
    // The endpoints come back in row order, so the client tries them one by one in that order.
    client.setResolver([&](const QString &, quint16) { return endpoints; });
    // A dead address costs at most one 300 ms attempt before the next is tried.
    client.setConnectAttemptTimeout(300ms);
    client.setConnectTimeout(c.connectLimit);
    client.setReadTimeout(20000ms);
    server.setDefaultScript(ScriptedServer::reply(ok("RetVal=0")));

    QElapsedTimer clock;
    clock.start();
    const QString reply =
        SendServerRequest(client, u"http://permission.example/?Request=ClientCheckUpdate"_qs);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(reply, c.answered ? u"RetVal=0"_qs : QString());
    EXPECT_EQ(server.connectionCount(), c.answered ? 1 : 0);
    if (c.answered) {
        ASSERT_TRUE(server.waitForRequests(1, 5000));
        // The URL names no port, so the Host line is the name alone.
        EXPECT_EQ(server.request(0),
                  expectedRequest("permission.example", "/?Request=ClientCheckUpdate"));
    }
}

// With 300 ms per attempt, two dead addresses cost about 600 ms before the live one, well inside
// 5000 ms; a refusal moves on at once; an empty address list gives no reply and no connection.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ConnectFallbackTest,
    ::testing::Values(
        FallbackCase{"DeadThenLive", {AddressKind::Dead, AddressKind::Live}, 5000ms, true},
        FallbackCase{"TwoDeadThenLive",
                     {AddressKind::Dead, AddressKind::Dead, AddressKind::Live},
                     5000ms,
                     true},
        FallbackCase{"RefusingThenLive", {AddressKind::Refusing, AddressKind::Live}, 5000ms, true},
        // The whole connect ends within the second dead attempt: the live one is never tried.
        FallbackCase{"WholeConnectLimitStillHolds",
                     {AddressKind::Dead, AddressKind::Dead, AddressKind::Live},
                     450ms,
                     false},
        FallbackCase{"AllDead", {AddressKind::Dead, AddressKind::Dead}, 5000ms, false},
        FallbackCase{"NameNotResolved", {}, 5000ms, false}),
    [](const ::testing::TestParamInfo<FallbackCase> &info) {
        return std::string(info.param.name);
    });

// --- the read limit --------------------------------------------------------------------

struct SilenceCase
{
    const char *name;
    QByteArray before; // sent before the server falls silent
};

void PrintTo(const SilenceCase &c, std::ostream *os)
{
    *os << c.name;
}

class SilenceTest : public ServerTransportTest, public ::testing::WithParamInterface<SilenceCase>
{};

TEST_P(SilenceTest, EmptyAfterReadLimit)
{
    client.setReadTimeout(300ms);
    ScriptedServer::Script script;
    // The server sends these bytes and then keeps the connection open without sending more.
    script.send(GetParam().before).holdOpen();
    server.enqueue(script);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(send(u"/?Request=Unlock&GUID=G"_qs), QString());
    EXPECT_GE(clock.elapsed(), 300); // it waited for the limit, it did not give up early
    EXPECT_FALSE(InProcess);
    // The client closed its end, so the silent server saw the connection end.
    server.enqueue(ScriptedServer::reply(ok("RetVal=0")));
    EXPECT_EQ(send(u"/"_qs), u"RetVal=0"_qs);
}

// Rows place the silence before the status line, inside headers, inside a body of known length,
// after a 100 Continue, and in a body that only a close would end: there the read limit means
// failure, not the end of the body.
INSTANTIATE_TEST_SUITE_P(
    Points, SilenceTest,
    ::testing::Values(SilenceCase{"BeforeStatusLine", ""},
                      SilenceCase{"InHeaders", "HTTP/1.1 200 OK\r\nContent-"},
                      SilenceCase{"InBody", "HTTP/1.1 200 OK\r\nContent-Length: 30\r\n\r\nRetVal="},
                      SilenceCase{"AfterContinue", "HTTP/1.1 100 Continue\r\n\r\n"},
                      SilenceCase{"CloseDelimitedBody", "HTTP/1.1 200 OK\r\n\r\nRetVal=0"}),
    [](const ::testing::TestParamInfo<SilenceCase> &info) { return std::string(info.param.name); });

TEST_F(ServerTransportTest, SlowReplyWithinIdleLimitSucceeds)
{
    // Every pause is well inside the idle limit, the whole reply takes far longer:
    // the limit is per wait for data, not one deadline for the exchange.
    client.setReadTimeout(600ms);
    const QByteArray reply =
        ok("RetVal=0&Padding=abcdefghij", "Content-Type: text/plain; charset=utf-8\r\n");
    ScriptedServer::Script script;
    // Six bytes every 100 ms: each pause is far under the 600 ms idle limit, while the 107-byte
    // reply takes 18 pieces, about 1.7 s.
    script.sendInPieces(reply, 6, 100);
    server.enqueue(script);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(send(u"/"_qs), u"RetVal=0&Padding=abcdefghij"_qs);
    EXPECT_GT(clock.elapsed(), 600);
}

TEST_F(ServerTransportTest, OverallLimitEndsADrippingReply)
{
    // A byte every 100 ms never lets the idle limit fire; the whole reply would take
    // over ten seconds.
    client.setExchangeLimit(500ms);
    client.setReadTimeout(5000ms);
    ScriptedServer::Script script;
    script.sendInPieces(ok("RetVal=0&Padding=" + QByteArray(60, 'p')), 1, 100);
    server.enqueue(script);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(send(u"/"_qs), QString());
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_FALSE(InProcess);
}

// --- over-size replies -------------------------------------------------------------------

TEST_F(ServerTransportTest, HeaderJustUnderLimitIsRead)
{
    // 60 KiB of filler plus the status and other lines stays under the 64 KiB default header
    // limit.
    const QByteArray filler = "X-Filler: " + QByteArray(60 * 1024, 'a') + "\r\n";
    server.enqueue(ScriptedServer::reply(ok("RetVal=0", filler)));
    EXPECT_EQ(send(u"/"_qs), u"RetVal=0"_qs);
}

TEST_F(ServerTransportTest, OverSizeHeaderFailsWithoutReadingOn)
{
    client.setReadTimeout(20000ms);
    // 70 KiB is past the 64 KiB limit; the held-open connection means only that limit can end the
    // read quickly.
    const QByteArray filler = "X-Filler: " + QByteArray(70 * 1024, 'a') + "\r\n";
    ScriptedServer::Script script;
    script.send("HTTP/1.1 200 OK\r\n" + filler).holdOpen();
    server.enqueue(script);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(send(u"/"_qs), QString());
    EXPECT_LT(clock.elapsed(), 15000); // it stopped at the limit, not at the idle limit
}

TEST_F(ServerTransportTest, BodyOfExactlyTheLimitIsRead)
{
    // "RetVal=0&P=" is 11 bytes, so the body is exactly DefaultBodyLimit bytes; the
    // AnnouncedLength row announces one byte more.
    const QByteArray body = "RetVal=0&P=" + QByteArray(HttpClient::DefaultBodyLimit - 11, 'p');
    server.enqueue(ScriptedServer::reply(ok(body)));
    const QString text = send(u"/"_qs);
    // The body is ASCII, so the text length equals the byte count: the limit is inclusive.
    EXPECT_EQ(text.size(), qsizetype(HttpClient::DefaultBodyLimit));
    EXPECT_TRUE(text.startsWith(u"RetVal=0&P=ppp"));
}

struct OverSizeCase
{
    const char *name;
    QByteArray head; // sent, then the server streams body bytes until the client leaves
    QByteArray bodyPiece;
};

void PrintTo(const OverSizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class OverSizeBodyTest : public ServerTransportTest,
                         public ::testing::WithParamInterface<OverSizeCase>
{};

TEST_P(OverSizeBodyTest, FailsWithoutReadingOn)
{
    client.setReadTimeout(20000ms);
    ScriptedServer::Script script;
    script.send(GetParam().head);
    for (int i = 0; i < 40; ++i) // 40 x 32 KiB: past the limit
        script.send(GetParam().bodyPiece);
    script.holdOpen();
    server.enqueue(script);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(send(u"/"_qs), QString());
    // Well under the 20-second read limit: the client stopped once the body went past its limit.
    EXPECT_LT(clock.elapsed(), 15000);
}

const QByteArray k32K(32 * 1024, 'b');

// The chunk size "8000" is hex for 32768, so each chunk holds one k32K; AnnouncedLength names a
// length one over the limit; a 500 reply's body is held to the same limit.
INSTANTIATE_TEST_SUITE_P(
    Framings, OverSizeBodyTest,
    ::testing::Values(
        OverSizeCase{"AnnouncedLength",
                     "HTTP/1.1 200 OK\r\nContent-Length: " +
                         QByteArray::number(qulonglong(HttpClient::DefaultBodyLimit + 1)) +
                         "\r\n\r\n",
                     k32K},
        OverSizeCase{"Chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                     "8000\r\n" + k32K + "\r\n"},
        OverSizeCase{"CloseDelimited", "HTTP/1.1 200 OK\r\n\r\n", k32K},
        OverSizeCase{"ErrorStatusBody", "HTTP/1.1 500 Oops\r\n\r\n", k32K}),
    [](const ::testing::TestParamInfo<OverSizeCase> &info) {
        return std::string(info.param.name);
    });

TEST_F(ServerTransportTest, LimitsAreSettable)
{
    // The three replies step through the limits: a 5-byte body is over 4; a 200-byte header line
    // is over 128; a 4-byte body with short headers is within both and passes.
    client.setHeaderLimit(128);
    client.setBodyLimit(4);
    server.enqueue(ScriptedServer::reply(ok("12345")));
    server.enqueue(ScriptedServer::reply(ok("1234", "X-Long: " + QByteArray(200, 'x') + "\r\n")));
    server.enqueue(ScriptedServer::reply(ok("1234")));
    EXPECT_EQ(send(u"/"_qs), QString());
    EXPECT_EQ(send(u"/"_qs), QString());
    EXPECT_EQ(send(u"/"_qs), u"1234"_qs);
}

// --- one exchange at a time --------------------------------------------------------------

TEST_F(ServerTransportTest, CallDuringExchangeIsRefusedAtOnce)
{
    server.enqueue(ScriptedServer::reply(ok("RetVal=0")));
    server.setDefaultScript(ScriptedServer::reply(ok("must not be reached")));
    HttpClient other;
    bool hookRan = false;
    bool inProcessDuring = false;
    QString nestedSameClient = u"unset"_qs;
    QString nestedOtherClient = u"unset"_qs;
    QString nestedDirect = u"unset"_qs;
    bool hookOnCallingThread = false;
    // The hook runs while the exchange is under way, as inProcessDuring shows; each nested call
    // must return empty at once without a connection.
    client.setRequestSentHook([&] {
        hookRan = true;
        // The hook must run on the application's main thread, the one that called send.
        hookOnCallingThread = QThread::currentThread() == qApp->thread();
        inProcessDuring = InProcess;
        nestedSameClient = SendServerRequest(client, server.address() + u"/?Request=Nested"_qs);
        nestedOtherClient = SendServerRequest(other, server.address() + u"/?Request=Nested"_qs);
        // Past the flag, straight to the client whose exchange is under way.
        nestedDirect = client.get(server.address() + u"/?Request=Nested"_qs);
        // Stays true only if InProcess is still set after the refused nested calls, so refusing
        // them does not clear the flag.
        inProcessDuring = inProcessDuring && InProcess;
    });
    EXPECT_FALSE(InProcess);
    EXPECT_EQ(send(u"/?Request=ClientCheckUpdate"_qs), u"RetVal=0"_qs);
    EXPECT_TRUE(hookRan);
    EXPECT_TRUE(hookOnCallingThread);
    EXPECT_TRUE(inProcessDuring);
    EXPECT_EQ(nestedSameClient, QString());
    EXPECT_EQ(nestedOtherClient, QString());
    EXPECT_EQ(nestedDirect, QString());
    EXPECT_FALSE(InProcess);
    // One connection: none of the three nested calls reached the server.
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(server.request(0), expected("/?Request=ClientCheckUpdate"));
}

// The window's events run while the exchange waits for the server.
TEST_F(ServerTransportTest, EventsRunWhileAnExchangeWaits)
{
    ScriptedServer::Script slow;
    // The reply comes after 800 ms, giving the 20 ms timer room for many ticks; at least two while
    // InProcess is set shows events are handled during the wait.
    slow.delay(800).send(ok("RetVal=0"));
    server.enqueue(slow);
    int ticksDuringExchange = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (InProcess)
            ++ticksDuringExchange;
    });
    timer.start();
    EXPECT_EQ(send(u"/"_qs), u"RetVal=0"_qs);
    EXPECT_GE(ticksDuringExchange, 2);
}

// A quit asked for during the exchange lets it end, and the code that waited for it go
// on, before the main loop ends.
TEST_F(ServerTransportTest, QuitDuringAnExchangeIsCarriedOutAfterIt)
{
    ScriptedServer::Script slow;
    slow.delay(300).send(ok("RetVal=0"));
    server.enqueue(slow);
    QString reply;
    bool wentOn = false;
    // The quit is asked for 20 ms in, while the 300 ms delay still holds the exchange; the reply,
    // the code after send and a zero exit code must all still come.
    const int rc = RunInMainLoop([&] {
        QTimer::singleShot(20, [] { QCoreApplication::quit(); });
        reply = send(u"/"_qs);
        wentOn = true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(reply, u"RetVal=0"_qs);
    EXPECT_TRUE(wentOn);
}

// --- a name lookup that hangs ------------------------------------------------------------

// The system's lookup cannot be interrupted: one that hangs (an unanswering name server) holds
// up neither the end of an abandoned exchange nor the program's end beyond its own, and runs
// out as a worker of its own, which the program waits for last.
TEST_F(ServerTransportTest, AbandonedExchangeEndsAtOnceWhileItsLookupHangs)
{
    // The exact RunningWorkers counts below need no workers left over from earlier tests.
    ASSERT_TRUE(WaitForWorkers(10s)) << "workers of earlier tests still run";
    auto lookupStarted = std::make_shared<Gate>();
    auto answer = std::make_shared<Gate>();
    // The gates are shared pointers copied into the resolver, so the lookup worker, which outlives
    // the exchange, still holds them.
    client.setResolver([lookupStarted, answer](const QString &, quint16) {
        lookupStarted->release();
        answer->wait();
        return QList<HttpClient::Endpoint>{};
    });
    bool done = false;
    // The callback would set done; the exchange is abandoned before it can report.
    std::unique_ptr<WorkerTask> task =
        client.startGet(QStringLiteral("http://permission.example/?Request=ClientCheckUpdate"),
                        [&done](const QString &) { done = true; });
    ASSERT_TRUE(task);
    ASSERT_TRUE(lookupStarted->waitFor(10s));
    EXPECT_EQ(RunningWorkers(), 2); // the exchange and its lookup

    // The window's end abandons the exchange: its worker ends, the lookup goes on alone.
    task.reset();
    // The exchange's worker ends at once, though the lookup is still blocked on answer.
    EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkers() == 1; }));
    // With a zero wait this is false, since the lookup worker still runs.
    EXPECT_FALSE(WaitForWorkers(0ms));

    answer->release();
    EXPECT_TRUE(WaitForWorkers(10s));
    // Delivers anything the workers queued; done staying false shows an abandoned exchange never
    // calls back.
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
}

// A blocking exchange waits for a hanging lookup no longer than for the whole exchange.
TEST_F(ServerTransportTest, HangingLookupEndsWithTheExchangeLimit)
{
    auto answer = std::make_shared<Gate>();
    client.setResolver([answer, port = server.port()](const QString &, quint16) {
        answer->wait();
        return QList<HttpClient::Endpoint>{{QHostAddress::LocalHost, port}};
    });
    // 200 ms for the whole exchange, which includes the lookup.
    client.setExchangeLimit(200ms);
    EXPECT_EQ(
        SendServerRequest(client, QStringLiteral("http://permission.example/?Request=Unlock")),
        QString());
    EXPECT_FALSE(InProcess);
    // The lookup never returned in time, so no connection was made.
    EXPECT_EQ(server.connectionCount(), 0);
    // Releasing the gate lets the blocked lookup worker end before the next test.
    answer->release();
    EXPECT_TRUE(WaitForWorkers(10s));
}

// A lookup that throws has failed: the exchange ends with no reply as soon as it does (well
// before its limit), and the program goes on.
TEST_F(ServerTransportTest, LookupThatThrowsFailsTheExchange)
{
    ASSERT_TRUE(WaitForWorkers(10s)) << "workers of earlier tests still run";
    // Three throws, one of a non-class type; each must end the exchange without leaving
    // SendServerRequest as an exception.
    const struct
    {
        const char *name;
        std::function<void()> fail;
    } cases[] = {
        {"runtime_error", [] { throw std::runtime_error("the resolver broke"); }},
        {"bad_alloc", [] { throw std::bad_alloc(); }},
        {"not an exception class", [] { throw 42; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        client.setResolver([fail = c.fail](const QString &, quint16) {
            fail();
            return QList<HttpClient::Endpoint>{};
        });
        // Were the failure not reported, the exchange would wait for all of this.
        client.setExchangeLimit(10min);
        EXPECT_EQ(
            SendServerRequest(client, QStringLiteral("http://permission.example/?Request=Unlock")),
            QString());
        EXPECT_FALSE(InProcess);
        EXPECT_EQ(server.connectionCount(), 0);
        // Each case's lookup worker must be gone before the next case starts.
        EXPECT_TRUE(WaitForWorkers(10s));
    }
}

TEST_F(ServerTransportTest, FlagIsResetAfterFailedExchange)
{
    client.setReadTimeout(200ms);
    // A connection that stays silent until the 200 ms read limit ends it; the second script
    // answers the next call.
    ScriptedServer::Script silent;
    silent.holdOpen();
    server.enqueue(silent);
    server.enqueue(ScriptedServer::reply(ok("RetVal=13")));
    EXPECT_EQ(send(u"/"_qs), QString());
    EXPECT_FALSE(InProcess);
    EXPECT_EQ(send(u"/"_qs), u"RetVal=13"_qs);
    // Two connections: the failed one was not reused.
    EXPECT_EQ(server.connectionCount(), 2);
}

// The 64 KiB header and 1 MiB body defaults are the limits the size tests above work against, and
// the fixture's 5-second timeouts sit below these 30-second defaults.
TEST(HttpClient, DefaultsMatchTheServerContract)
{
    HttpClient client;
    EXPECT_EQ(client.readTimeout(), 30000ms);
    EXPECT_EQ(client.connectTimeout(), 30000ms);
    EXPECT_EQ(client.connectAttemptTimeout(), 10000ms);
    EXPECT_EQ(client.exchangeLimit(), 120000ms);
    EXPECT_EQ(client.headerLimit(), 64u * 1024u);
    EXPECT_EQ(client.bodyLimit(), 1024u * 1024u);
}

} // namespace
