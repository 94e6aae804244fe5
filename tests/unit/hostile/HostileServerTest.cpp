// A permission server that misbehaves: the client gives the empty reply, and its
// memory stays bounded however much the server sends.
#include "PeakMemory.h"
#include "server/HttpClient.h"
#include "server/HttpReplyReader.h"
#include "server/ServerTransport.h"
#include "support/QtPrinters.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

// Byte counts for the streamed replies below; 200 * MiB is 209715200, the Content-Length that the
// first case declares.
constexpr qint64 MiB = 1024 * 1024;

// One misbehaving server: a name for the test and a factory that builds its script afresh for each
// run.
struct HostileReply
{
    const char *name;
    std::function<ScriptedServer::Script()> script;
};

// Lets GoogleTest print a case by its name instead of the raw bytes of the struct.
void PrintTo(const HostileReply &reply, std::ostream *out)
{
    *out << reply.name;
}

// One chunk of a chunked body. The size line "1000" is hexadecimal for 4096, followed by exactly
// 4096 bytes and the closing CRLF, 4104 bytes in all. It is repeated until the stream's byte count
// is reached.
QByteArray chunkOf4KiB()
{
    return "1000\r\n" + QByteArray(4096, 'a') + "\r\n";
}

const HostileReply HostileReplies[] = {
    {"BodyOf200MiBWithItsLength",
     [] {
         return ScriptedServer::Script()
             .send(
                 "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 209715200\r\n\r\n")
             .stream("RetVal=0&", 200 * MiB);
     }},
    {"BodyOf200MiBUntilTheConnectionCloses",
     [] {
         return ScriptedServer::Script()
             .send("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n")
             .stream("RetVal=0&", 200 * MiB);
     }},
    {"BodyOf200MiBInChunks",
     [] {
         return ScriptedServer::Script()
             .send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
             .stream(chunkOf4KiB(), 200 * MiB);
     }},
    {"HeaderLinesOf20MB",
     [] {
         // Header lines without end: no blank line ever closes the header block, so only a header
         // limit can stop the reading.
         return ScriptedServer::Script()
             .send("HTTP/1.1 200 OK\r\n")
             .stream("X-Padding: 0123456789abcdef0123456789abcdef\r\n", 20'000'000);
     }},
    {"OneHeaderLineOf20MB",
     [] {
         // A single header line whose value never reaches a line break.
         return ScriptedServer::Script()
             .send("HTTP/1.1 200 OK\r\nX-Padding: ")
             .stream("a", 20'000'000);
     }},
    {"StatusLineOf20MB",
     [] { return ScriptedServer::Script().send("HTTP/1.1 200 ").stream("O", 20'000'000); }},
    {"InterimRepliesFor20MB",
     [] { return ScriptedServer::Script().stream("HTTP/1.1 100 Continue\r\n\r\n", 20'000'000); }},
    {"MalformedChunkSize",
     [] {
         // "zz" is no hexadecimal size, so the chunk cannot be read even though a valid body and
         // last chunk follow it.
         return ScriptedServer::reply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                      "zz\r\nRetVal=0\r\n0\r\n\r\n");
     }},
    {"ChunkSizeBeyondAnyInteger",
     [] {
         // The size line has 23 hexadecimal digits, more than the 16 a 64-bit integer can hold,
         // and data then flows with no chunk end.
         return ScriptedServer::Script()
             .send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                   "fffffffffffffffffffffff\r\n")
             .stream("RetVal=0&", 20 * MiB);
     }},
    {"ReplyCutInTheMiddleOfItsBody",
     [] {
         // The header block is 65 bytes and the body 16, 81 in all. Cutting 8 bytes before the end
         // delivers exactly "RetVal=0", which looks like a reply but falls short of the declared
         // length.
         const QByteArray reply =
             "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 16\r\n\r\n"
             "RetVal=0&Pad=xyz";
         return ScriptedServer::Script().closeAfter(reply, reply.size() - 8);
     }},
    {"ReplyCutInTheMiddleOfItsHeader",
     [] {
         // The first 20 bytes end inside the Content-Length line, so no header block is ever
         // completed.
         return ScriptedServer::Script().closeAfter(
             "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nRetVal=0", 20);
     }},
    {"ChunkedReplyWithoutItsLastChunk",
     [] {
         // 1000 is more than this reply holds, so all of it is sent; what is missing is the
         // zero-size chunk that ends a chunked body.
         return ScriptedServer::Script().closeAfter(
             "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\nRetVal=0\r\n", 1000);
     }},
    {"GarbageStatusLine",
     [] { return ScriptedServer::reply("HTPP/1.1 two hundred\r\n\r\nRetVal=0"); }},
    {"BinaryStatusLine",
     [] {
         // The explicit length of 24 keeps the bytes after the leading NUL, where a plain C string
         // would end.
         return ScriptedServer::reply(QByteArray("\x00\xff\x13\x37 garbage\r\n\r\nRetVal=0", 24));
     }},
};

class HostileServerTest : public ::testing::TestWithParam<HostileReply>
{};

// Runs one request against a local scripted server and returns the client's text. EXPECT is used
// rather than ASSERT because GoogleTest's ASSERT macros need a function returning void. The
// 10-second timeouts end a case whose server stalls.
QString sendUnlock(const ScriptedServer::Script &script)
{
    ScriptedServer server;
    EXPECT_TRUE(server.isListening());
    server.enqueue(script);
    HttpClient client;
    client.setReadTimeout(std::chrono::seconds(10));
    client.setConnectTimeout(std::chrono::seconds(10));
    return SendServerRequest(client,
                             server.address() + QStringLiteral("/?Request=Unlock&GUID=G-1"));
}

} // namespace

TEST_P(HostileServerTest, ClientGivesTheEmptyReplyWithinBoundedMemory)
{
    // The whole exchange runs in the child process that ExpectWithinMemoryBound measures, so the
    // expectations inside count toward that child's exit code.
    ExpectWithinMemoryBound([] {
        EXPECT_EQ(sendUnlock(GetParam().script()), QString());
        EXPECT_FALSE(InProcess);
    });
}

// Each case is named after its HostileReply name, which GoogleTest needs to be made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Replies, HostileServerTest, ::testing::ValuesIn(HostileReplies),
                         [](const auto &info) { return std::string(info.param.name); });

// The same set-up reads an honest reply, so the cases above fail for their bytes alone.
TEST(HostileServer, HonestReplyThroughTheSameSetUpIsRead)
{
    const QString reply =
        sendUnlock(ScriptedServer::reply("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nRetVal=0"));
    EXPECT_EQ(reply, QStringLiteral("RetVal=0"));
}

// Just under the body limit is still a reply: the bound refuses floods, not answers.
TEST(HostileServer, StreamedBodyWithinTheLimitIsRead)
{
    // One byte under the limit. stream repeats the pattern up to exactly size bytes, so the text
    // that comes back has that length.
    const qint64 size = qint64(HttpClient::DefaultBodyLimit) - 1;
    const QString reply = sendUnlock(
        ScriptedServer::Script()
            .send("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(size) + "\r\n\r\n")
            .stream("RetVal=0&", size));
    EXPECT_EQ(reply.size(), size);
    EXPECT_TRUE(reply.startsWith(QStringLiteral("RetVal=0&RetVal=0&")));
}

// Interim replies count against the header limit: a server cannot keep the client reading
// them for ever, while the few an honest server sends still lead to its reply.
TEST(HostileServer, InterimRepliesEndAtTheHeaderLimit)
{
    const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
    const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nRetVal=0&";
    // Three interim replies take 75 bytes, which stays under the 1024-byte header limit, and they
    // lead on to the final reply.
    EXPECT_EQ(ParseReplyBytes(interim.repeated(3) + reply, 1024, 1024),
              QStringLiteral("RetVal=0&"));
    // Each interim reply is 25 bytes, so 1024 / 25 + 1 = 41 of them make 1025 bytes. That is one
    // over the limit, so the parse gives no reply.
    EXPECT_EQ(ParseReplyBytes(interim.repeated(1024 / interim.size() + 1) + reply, 1024, 1024),
              std::nullopt);
}

// A length no memory holds is refused from the header alone: nothing is sized by it, so no
// allocation fails (or succeeds) on the server's word.
TEST(HostileServer, LengthBeyondAnyMemoryIsRefusedFromTheHeader)
{
    for (const QByteArray &length : {QByteArray("2049638230412150177"), QByteArray("1073741824"),
                                     QByteArray("18446744073709551615")}) {
        const QByteArray reply =
            "HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n\r\nRetVal=0&";
        // Assigned inside EXPECT_NO_THROW so that a throw is reported as a failure instead of
        // ending the loop.
        std::optional<QString> text;
        EXPECT_NO_THROW(text = ParseReplyBytes(reply, HttpClient::DefaultHeaderLimit,
                                               HttpClient::DefaultBodyLimit));
        EXPECT_EQ(text, std::nullopt) << length.constData();
    }
}
