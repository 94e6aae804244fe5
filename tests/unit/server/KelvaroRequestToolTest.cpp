/*
 * Starts the built kelvaro-request program with one URL per argument against a ScriptedServer,
 * which answers with its queued replies in order and records each request it receives. The test
 * expects one output line per URL and exit code 0 even when a request fails. It also expects
 * escaping that keeps each reply on a single line, and a cookie from the first reply sent with
 * every later request.
 */
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace {

QByteArray ok(const QByteArray &body, const QByteArray &headers = {})
{
    // Extra headers must each end in CRLF and go before Content-Length; for example, ok("x") gives
    // "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx".
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

} // namespace

TEST(KelvaroRequestTool, OneLinePerReplyWithCookiesCarriedOver)
{
    const QString tool = QCoreApplication::applicationDirPath() + u"/kelvaro-request"_qs;
    ASSERT_TRUE(QFileInfo(tool).isExecutable()) << tool.toStdString();
    ScriptedServer server;
    ASSERT_TRUE(server.isListening());
    // This body holds a backslash and a CRLF: in the output the backslash is doubled and CR and LF
    // are written as the two-character escapes \r and \n.
    server.enqueue(ScriptedServer::reply(ok("RetVal=0&Path=C:\\x\r\nnext",
                                            "Set-Cookie: s=42\r\n"
                                            "Content-Type: text/plain; charset=utf-8\r\n")));
    // A 404 reply prints an empty line, not its body.
    server.enqueue(ScriptedServer::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 1\r\n\r\nx"));
    server.enqueue(
        ScriptedServer::reply(ok("N=J\xc3\xb6rg", "Content-Type: text/plain; charset=utf-8\r\n")));

    const QString base = server.address();
    QProcess process;
    process.start(tool,
                  {base + u"/?Request=ClientCheckUpdate"_qs, base + u"/?Request=Unlock&GUID=a b"_qs,
                   base + u"/?Request=Unlock&DocID=J\u00f6rg"_qs});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray("RetVal=0&Path=C:\\\\x\\r\\nnext\n"
                                                          "\n"
                                                          "N=J\xc3\xb6rg\n"));

    ASSERT_EQ(server.connectionCount(), 3);
    EXPECT_FALSE(server.request(0).contains("Cookie:"));
    // The space in the GUID goes out raw in the request line.
    EXPECT_TRUE(server.request(1).startsWith("GET /?Request=Unlock&GUID=a b HTTP/1.1\r\n"));
    EXPECT_TRUE(server.request(1).endsWith("Cookie: s=42\r\n\r\n"));
    // The non-ASCII letter of the DocID reaches the server as '?'.
    EXPECT_TRUE(server.request(2).startsWith("GET /?Request=Unlock&DocID=J?rg HTTP/1.1\r\n"));
    EXPECT_TRUE(server.request(2).endsWith("Cookie: s=42\r\n\r\n"));
}

TEST(KelvaroRequestTool, NoServerGivesEmptyLinesAndExitZero)
{
    const QString tool = QCoreApplication::applicationDirPath() + u"/kelvaro-request"_qs;
    QProcess process;
    // Neither argument yields a reply (the first is not a URL, and no server is expected on port
    // 1), yet each still gives its own empty line and the exit code stays 0.
    process.start(tool, {u"not a request"_qs, u"http://127.0.0.1:1/?Request=ClientCheckUpdate"_qs});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray("\n\n"));
}
