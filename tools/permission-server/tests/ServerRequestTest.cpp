/*
 * Checks with GoogleTest how ServerRequest::parse reads lenient request lines and rejects heads
 * lacking a method or target. It also covers how the Cookie header is picked, how query values are
 * looked up, and how unlock identifiers holding raw delimiters are recovered.
 */
#include "ServerRequest.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerRequest, ParsesLenientRequestLines)
{
    // Each case gives a head and the method, path and query it must yield. None carries a Cookie
    // header, so cookie must stay empty.
    const struct
    {
        QByteArray head;
        QByteArray method;
        QByteArray path;
        QByteArray query;
    } cases[] = {
        {"GET /?Request=ClientCheckUpdate HTTP/1.1\r\nHost: a\r\n\r\n", "GET", "/",
         "Request=ClientCheckUpdate"},
        // Raw spaces in the target: it runs to the last " HTTP/".
        {"GET /?Request=Unlock&UserID=John Smith HTTP/x&HostID=h HTTP/1.1\r\n\r\n", "GET", "/",
         "Request=Unlock&UserID=John Smith HTTP/x&HostID=h"},
        {"GET http://host.example:80/?a=1 HTTP/1.1\r\n\r\n", "GET", "/", "a=1"},
        {"GET /path HTTP/1.0\r\n\r\n", "GET", "/path", ""},
        {"GET /?x=%41&y=+ HTTP/1.1\n\n", "GET", "/", "x=%41&y=+"},
    };
    for (const auto &c : cases) {
        const std::optional<ServerRequest> request = ServerRequest::parse(c.head);
        ASSERT_TRUE(request) << c.head.constData();
        EXPECT_EQ(request->method, c.method);
        EXPECT_EQ(request->path, c.path);
        EXPECT_EQ(request->query, c.query);
        EXPECT_FALSE(request->cookie);
    }
    // Rejected: an empty head and "GET" have no space after a method, and a leading space leaves
    // the method empty.
    for (const QByteArray &head :
         {QByteArray(""), QByteArray("GET\r\n\r\n"), QByteArray(" /x HTTP/1.1\r\n\r\n")})
        EXPECT_FALSE(ServerRequest::parse(head)) << head.constData();
}

TEST(ServerRequest, CookieHeader)
{
    // A lower-case header with padding is matched and trimmed, and the second Cookie header is
    // ignored.
    const auto request = ServerRequest::parse(
        "GET / HTTP/1.1\r\nHost: a\r\ncookie:  session=abc; x=1 \r\nCookie: other=2\r\n\r\n");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->cookie, QByteArray("session=abc; x=1"));
}

TEST(ServerRequest, QueryValues)
{
    // The head has no CR LF and no closing empty line, which parse accepts.
    const auto request =
        ServerRequest::parse("GET /?request=A&B=x=y&empty=&bare&B=second HTTP/1.1");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value("Request"), QByteArray("A"));
    // The value is split at the first '=', and the first B wins over "B=second".
    EXPECT_EQ(request->value("B"), QByteArray("x=y"));
    EXPECT_EQ(request->value("empty"), QByteArray(""));
    EXPECT_EQ(request->value("bare"), QByteArray(""));
    EXPECT_EQ(request->value("missing"), std::nullopt);
    // A name never holds '=', so the key "B=" matches no segment.
    EXPECT_EQ(request->value("B="), std::nullopt);
}

// The client does not encode "&" in values: the fixed order of the keys recovers them whole.
TEST(ServerRequest, UnlockIdentifiersWithRawDelimiters)
{
    // The query starts with the DocID prefix, so the fixed key order applies, and the raw '&',
    // spaces and '%' stay in the values.
    const auto request = ServerRequest::parse(
        "GET /?Request=Unlock&DocID=D&1&DiskID=&UserID=J & D%&HostID=h HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->unlockGuid(), std::nullopt);
    QByteArray doc, disk, user, host;
    ASSERT_TRUE(request->unlockIdentifiers(doc, disk, user, host));
    EXPECT_EQ(doc, "D&1");
    EXPECT_EQ(disk, "");
    EXPECT_EQ(user, "J & D%");
    EXPECT_EQ(host, "h");

    const auto byGuid = ServerRequest::parse("GET /?Request=Unlock&GUID=a&b c HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(byGuid);
    EXPECT_EQ(byGuid->unlockGuid(), QByteArray("a&b c"));

    const auto neither = ServerRequest::parse("GET /?Request=Unlock HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(neither);
    EXPECT_EQ(neither->unlockGuid(), std::nullopt);
    // With no DocID segment, unlockIdentifiers returns false.
    EXPECT_FALSE(neither->unlockIdentifiers(doc, disk, user, host));
}

} // namespace
