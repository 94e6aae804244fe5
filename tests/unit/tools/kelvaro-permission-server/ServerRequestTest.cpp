/*
 * Tests ServerRequest::parse, which splits a request head into method, path, query and the first
 * Cookie header's value, and yields nothing when there is no method or target. value() splits the
 * query at "&" and at each pair's first "=", matches keys case-insensitively, keeps the first of
 * duplicate keys and percent-decodes after the split. unlock() reads either a GUID or the four
 * identifiers, relying on the keys' fixed order to keep raw "&" inside values. PercentDecoded is
 * tested on its own as well.
 */
#include "ServerRequest.h"
#include "PercentDecoding.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

TEST(ServerRequest, ParsesLenientRequestLines)
{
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
    // Rejected: an empty head, a method with no target, and a line starting with a space, which
    // leaves the method empty.
    for (const QByteArray &head :
         {QByteArray(""), QByteArray("GET\r\n\r\n"), QByteArray(" /x HTTP/1.1\r\n\r\n")})
        EXPECT_FALSE(ServerRequest::parse(head)) << head.constData();
}

TEST(ServerRequest, CookieHeader)
{
    // The header name matches in any case, only the first Cookie header counts, and its value is
    // trimmed of surrounding spaces.
    const auto request = ServerRequest::parse(
        "GET / HTTP/1.1\r\nHost: a\r\ncookie:  session=abc; x=1 \r\nCookie: other=2\r\n\r\n");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->cookie, QByteArray("session=abc; x=1"));
}

TEST(ServerRequest, QueryValues)
{
    const auto request = ServerRequest::parse(
        "GET /?request=A&B=x=y&empty=&bare&B=second&P=a%20b%2&Q=%26%3d%zz%+ HTTP/1.1");
    ASSERT_TRUE(request);
    // "request=A" is found by "Request". Of the two B keys the first wins, and its value keeps the
    // second "=", giving "x=y".
    EXPECT_EQ(request->value("Request"), QByteArray("A"));
    EXPECT_EQ(request->value("B"), QByteArray("x=y"));
    EXPECT_EQ(request->value("empty"), QByteArray(""));
    EXPECT_EQ(request->value("bare"), QByteArray(""));
    EXPECT_EQ(request->value("missing"), std::nullopt);
    // The key ends at the first "=", so no key is "B=".
    EXPECT_EQ(request->value("B="), std::nullopt);
    // Decoded after the split: an encoded "&" or "=" is part of the value.
    EXPECT_EQ(request->value("P"), QByteArray("a b%2"));
    EXPECT_EQ(request->value("Q"), QByteArray("&=%zz%+"));
}

TEST(PercentDecoded, TwoHexDigitsOnly)
{
    const struct
    {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"", ""},
        {"a%20b", "a b"},
        {"%41%4a%4A", "AJJ"},
        {"%2", "%2"}, // cut short at the end
        {"%", "%"},
        {"100%", "100%"},
        {"%g1%1g", "%g1%1g"}, // not hexadecimal
        {"%%41", "%A"},       // the first "%" has no digits; the second has
        {"%2541", "%41"},     // decoded once, not again
        {"a+b", "a+b"},       // "+" is not a space
        {"raw space", "raw space"},
        {"%00%ff%FF", QByteArray("\0\xff\xff", 3)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PercentDecoded(c.in), c.out) << c.in.constData();
}

// The client does not encode "&" in values: the fixed order of the keys recovers them whole.
TEST(ServerRequest, UnlockFormsByTheirKeyOrder)
{
    const struct
    {
        const char *what;
        QByteArray query;
        std::optional<QByteArray> guid;
        QList<QByteArray> identifiers; // DocID, DiskID, UserID, HostID when no GUID
    } cases[] = {
        {"raw delimiters in values",
         "Request=Unlock&DocID=D&1&DiskID=&UserID=J & D%&HostID=h",
         std::nullopt,
         {"D&1", "", "J & D%", "h"}},
        {"encoded values",
         "Request=Unlock&DocID=a%20b&DiskID=%31&UserID=J%26D&HostID=%2",
         std::nullopt,
         {"a b", "1", "J&D", "%2"}},
        // "&GUID=" inside a value does not make it the GUID form, nor "&DocID=" the other.
        {"GUID key inside a DocID",
         "Request=Unlock&DocID=x&GUID=G-1&DiskID=d&UserID=u&HostID=h",
         std::nullopt,
         {"x&GUID=G-1", "d", "u", "h"}},
        {"DocID key inside a GUID",
         "Request=Unlock&GUID=a&DocID=D&DiskID=&UserID=&HostID=",
         QByteArray("a&DocID=D&DiskID=&UserID=&HostID="),
         {}},
        {"GUID", "Request=Unlock&GUID=a&b c%20d", QByteArray("a&b c d"), {}},
        {"keys in another order",
         "Request=Unlock&HostID=h&UserID=u&DocID=D&DiskID=k",
         std::nullopt,
         {"D", "k", "u", "h"}},
        {"GUID in another order", "GUID=%41&Request=Unlock", QByteArray("A"), {}},
        {"identifier form missing a key",
         "Request=Unlock&DocID=D&DiskID=k&HostID=h",
         std::nullopt,
         {"D", "k", "", "h"}},
    };
    for (const auto &c : cases) {
        const auto request = ServerRequest::parse("GET /?" + c.query + " HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(request) << c.what;
        const std::optional<ServerRequest::Unlock> unlock = request->unlock();
        ASSERT_TRUE(unlock) << c.what;
        EXPECT_EQ(unlock->guid, c.guid) << c.what;
        if (!c.guid) {
            const QList<QByteArray> identifiers = {unlock->docId, unlock->diskId, unlock->userId,
                                                   unlock->hostId};
            EXPECT_EQ(identifiers, c.identifiers) << c.what;
        }
    }

    // "Request=Unlock" alone carries neither form, so unlock() yields nothing.
    const auto neither = ServerRequest::parse("GET /?Request=Unlock HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(neither);
    EXPECT_FALSE(neither->unlock().has_value());
}

} // namespace
