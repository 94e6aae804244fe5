#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

QByteArray ok(const QByteArray &body, const QByteArray &headers = {})
{
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun runTool(const QStringList &arguments,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    const QString tool = QStringLiteral(KELVARO_REQUEST_BINARY);
    EXPECT_TRUE(QFileInfo(tool).isExecutable()) << tool.toStdString();
    QProcess process;
    process.setProcessEnvironment(environment);
    // Text mode: lines end in "\n" however the platform ends them.
    process.start(tool, arguments, QIODevice::ReadWrite | QIODevice::Text);
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

TEST(KelvaroRequestTool, OneLinePerReplyWithCookiesCarriedOver)
{
    ScriptedServer server;
    ASSERT_TRUE(server.isListening());
    server.enqueue(ScriptedServer::reply(ok("RetVal=0&Path=C:\\x\r\nnext",
                                            "Set-Cookie: s=42\r\n"
                                            "Content-Type: text/plain; charset=utf-8\r\n")));
    server.enqueue(ScriptedServer::reply(ok("RetVal=13&z=1")));
    server.enqueue(
        ScriptedServer::reply(ok("N=J\xc3\xb6rg", "Content-Type: text/plain; charset=utf-8\r\n")));

    const QString base = server.address();
    const ToolRun run =
        runTool({base + u"/?Request=ClientCheckUpdate"_qs, base + u"/?Request=Unlock&GUID=a b"_qs,
                 base + u"/?Request=Unlock&DocID=J\u00f6rg"_qs});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("RetVal=0&Path=C:\\\\x\\r\\nnext\n"
                                  "RetVal=13&z=1\n"
                                  "N=J\xc3\xb6rg\n"));
    EXPECT_EQ(run.err, QByteArray());

    ASSERT_EQ(server.connectionCount(), 3);
    EXPECT_FALSE(server.request(0).contains("Cookie:"));
    EXPECT_TRUE(server.request(1).startsWith("GET /?Request=Unlock&GUID=a%20b HTTP/1.1\r\n"));
    EXPECT_TRUE(server.request(1).endsWith("Cookie: s=42\r\n\r\n"));
    EXPECT_TRUE(server.request(2).startsWith("GET /?Request=Unlock&DocID=J?rg HTTP/1.1\r\n"));
    EXPECT_TRUE(server.request(2).endsWith("Cookie: s=42\r\n\r\n"));
}

// A failed exchange keeps its empty line, so the lines still pair with the requests, and
// is named on stderr; the others are still sent.
TEST(KelvaroRequestTool, FailedExchangeGivesStatusOne)
{
    ScriptedServer server;
    ASSERT_TRUE(server.isListening());
    server.enqueue(ScriptedServer::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 1\r\n\r\nx"));
    server.enqueue(ScriptedServer::reply(ok("RetVal=0&after")));

    const ToolRun run = runTool({u"not a request"_qs, server.address() + u"/?Request=Gone"_qs,
                                 server.address() + u"/?Request=ClientCheckUpdate"_qs});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QByteArray("\n\nRetVal=0&after\n"));
    EXPECT_TRUE(run.err.contains("no reply (or an empty one) to not a request\n"))
        << run.err.constData();
    EXPECT_TRUE(run.err.contains("/?Request=Gone\n")) << run.err.constData();
    EXPECT_FALSE(run.err.contains("ClientCheckUpdate")) << run.err.constData();
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST(KelvaroRequestTool, UsageErrorsAndHelp)
{
    const struct
    {
        QStringList arguments;
        int exitCode;
        QByteArray out;    // the beginning of stdout
        QByteArray errHas; // in stderr
    } cases[] = {
        {{}, 2, "", "kelvaro-request: no REQUEST given\nTry 'kelvaro-request --help'.\n"},
        {{u"--bogus"_qs}, 2, "", "kelvaro-request: unknown option: --bogus\n"},
        // An unknown option is refused before anything is sent.
        {{u"http://127.0.0.1:1/"_qs, u"-x"_qs}, 2, "", "unknown option: -x\n"},
        {{u"--"_qs}, 2, "", "no REQUEST given"},
        {{u"--help"_qs}, 0, "Usage: kelvaro-request [OPTION]... REQUEST...\n", ""},
        {{u"-h"_qs, u"--bogus"_qs}, 0, "Usage: kelvaro-request [OPTION]... REQUEST...\n", ""},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool(c.arguments);
        const std::string what = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << what;
        EXPECT_TRUE(run.out.startsWith(c.out)) << what << ": " << run.out.constData();
        if (c.out.isEmpty()) {
            EXPECT_EQ(run.out, QByteArray()) << what;
        }
        EXPECT_TRUE(run.err.contains(c.errHas)) << what << ": " << run.err.constData();
        if (c.errHas.isEmpty()) {
            EXPECT_EQ(run.err, QByteArray()) << what;
        }
    }
}

// Why an exchange failed goes into the log, and with --verbose on stderr as well; the debug
// detail only when asked for, QT_LOGGING_RULES having the last word. The reply line on stdout
// and the status never change, not even when the log cannot be written.
TEST(KelvaroRequestTool, ReasonsGoToTheLogAndWithVerboseToStderr)
{
    ScriptedServer server;
    ASSERT_TRUE(server.isListening());
    server.setDefaultScript(ScriptedServer::reply(ok("Version=2")));
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(probe.serverPort());
    probe.close();
    const QByteArray refusedReason =
        "kelvaro.transport: no connection to " + closed + " - Connection refused";
    const QByteArray detail = "kelvaro.transport: reply of " +
                              QByteArray::number(ok("Version=2").size()) + " bytes from 127.0.0.1:";

    const struct
    {
        const char *what;
        bool refused;
        bool verbose;
        std::vector<std::pair<QString, QString>> environment;
        QByteArray errHas; // empty: stderr holds no kelvaro category's message
        QByteArray logHas; // empty: no log is written
        QByteArray logLacks;
        bool blockedLog = false; // the state folder is a file
    } cases[] = {
        {"refused", true, false, {}, {}, "warning " + refusedReason, detail},
        {"refused, verbose",
         true,
         true,
         {},
         "kelvaro-request: " + refusedReason,
         "warning " + refusedReason,
         detail},
        {"reply, verbose", false, true, {}, {}, {}, {}},
        {"reply, verbose, KELVARO_LOG=debug",
         false,
         true,
         {{u"KELVARO_LOG"_qs, u"debug"_qs}},
         "kelvaro-request: " + detail,
         "debug " + detail,
         {}},
        {"reply, verbose, rules",
         false,
         true,
         {{u"QT_LOGGING_RULES"_qs, u"kelvaro.transport.debug=true"_qs}},
         "kelvaro-request: " + detail,
         "debug " + detail,
         {}},
        {"reply, verbose, KELVARO_LOG=debug but rules against",
         false,
         true,
         {{u"KELVARO_LOG"_qs, u"debug"_qs},
          {u"QT_LOGGING_RULES"_qs, u"kelvaro.transport.debug=false"_qs}},
         {},
         {},
         {}},
        {"refused, verbose, log blocked",
         true,
         true,
         {},
         "kelvaro-request: " + refusedReason,
         {},
         {},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString state = scratch.filePath(u"state"_qs);
        if (c.blockedLog) {
            QFile blocker(state);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral(KELVARO_TEST_STATE_VARIABLE), state);
        environment.remove(u"KELVARO_LOG"_qs);
        environment.remove(u"QT_LOGGING_RULES"_qs);
        for (const auto &[name, value] : c.environment)
            environment.insert(name, value);
        QStringList arguments;
        if (c.verbose)
            arguments << u"--verbose"_qs;
        arguments << (c.refused ? u"http://"_qs + QString::fromLatin1(closed) : server.address()) +
                         u"/?Request=ClientCheckUpdate"_qs;

        const ToolRun run = runTool(arguments, environment);
        EXPECT_EQ(run.exitCode, c.refused ? 1 : 0);
        EXPECT_EQ(run.out, c.refused ? QByteArray("\n") : QByteArray("Version=2\n"));
        if (c.errHas.isEmpty()) {
            EXPECT_FALSE(run.err.contains("kelvaro.")) << run.err.constData();
        } else {
            EXPECT_TRUE(run.err.contains(c.errHas)) << run.err.constData();
        }

        QFile log(state + u"/Quorvane/Relicor/kelvaro.log"_qs);
        if (c.logHas.isEmpty()) {
            EXPECT_FALSE(log.exists());
        } else {
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            const QByteArray text = log.readAll();
            EXPECT_TRUE(text.contains(" kelvaro-request[")) << text.constData();
            EXPECT_TRUE(text.contains(c.logHas)) << text.constData();
            if (!c.logLacks.isEmpty()) {
                EXPECT_FALSE(text.contains(c.logLacks)) << text.constData();
            }
        }
    }
}
