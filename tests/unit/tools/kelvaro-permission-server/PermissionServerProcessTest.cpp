// The built server over real loopback sockets, spoken to in raw bytes as the client writes them.

#include "support/HangLimit.h"

#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RunningServer
{
public:
    explicit RunningServer(QStringList arguments)
    {
        m_process.setProgram(QStringLiteral(KELVARO_PERMISSION_SERVER_BINARY));
        // Port 0 makes the server pick a free port, which it then reports on that line.
        m_process.setArguments(QStringList{u"--port"_qs, u"0"_qs} + arguments);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        // Waiting also ends if the process stops, so a server that dies early does not cost the
        // whole hang limit.
        if (!QTest::qWaitFor(
                [this] {
                    return m_process.canReadLine() || m_process.state() != QProcess::Running;
                },
                kHangLimitMs))
            return;
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("listening on 127.0.0.1:"))
            m_port = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
    }
    // Terminate is tried first; kill comes only if the process outlives five seconds, and the
    // second wait collects it after the kill.
    ~RunningServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    quint16 port() const { return m_port; }

    // Sends the bytes and returns everything the server sends before it closes the connection
    // (or before waitMs pass in silence).
    QByteArray exchange(const QByteArray &bytes, int waitMs = 10000) const
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
        if (!socket.waitForConnected(5000))
            return "(no connection)";
        socket.write(bytes);
        socket.waitForBytesWritten(5000);
        QByteArray reply;
        // The loop ends when the server closes the connection or when waitMs pass with nothing
        // new. The last readAll collects bytes that arrived together with the close.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(waitMs))
            reply += socket.readAll();
        reply += socket.readAll();
        return reply;
    }

    // Each extra header must end in "\r\n"; the final "\r\n" forms the blank line that ends the
    // head.
    QByteArray get(const QByteArray &target, const QByteArray &extraHeaders = {}) const
    {
        return exchange("GET " + target + " HTTP/1.1\r\nHost: permission.example\r\n" +
                        extraHeaders + "\r\n");
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// The log's lines once it has at least count of them (it is written as requests arrive).
QList<QByteArray> logLines(const QString &path, int count)
{
    QByteArray text;
    const bool complete = QTest::qWaitFor(
        [&] {
            QFile file(path);
            text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return text.count('\n') >= count;
        },
        kHangLimitMs);
    if (!complete)
        ADD_FAILURE() << "the log has fewer than " << count << " lines";
    return text.trimmed().split('\n');
}

QByteArray bodyOf(const QByteArray &reply)
{
    // The body is everything after the first blank line; without one it is empty.
    const qsizetype end = reply.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : reply.mid(end + 4);
}

QByteArray statusLineOf(const QByteArray &reply)
{
    return reply.left(reply.indexOf("\r\n"));
}

class PermissionServer : public ::testing::Test
{
protected:
    // DOC-8 has wildcards for DiskID and HostID and the UserID "J%26D", which decodes to "J&D".
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_catalogue = m_dir.filePath(u"catalogue.txt"_qs);
        QFile file(m_catalogue);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("guid GUID-1 0\n"
                   "guid with%20spaces 13\n"
                   "doc DOC-7 1234ABCD John%20Smith HOST1 10\n"
                   "doc DOC-8 * J%26D * 11\n");
    }

    QStringList catalogueArgs() const
    {
        return {u"--catalogue"_qs, m_catalogue, u"--log"_qs, logFile()};
    }
    QString logFile() const { return m_dir.filePath(u"requests.log"_qs); }

    QTemporaryDir m_dir;
    QString m_catalogue;
};

TEST_F(PermissionServer, AnswersBothUnlockForms)
{
    RunningServer server(catalogueArgs());
    ASSERT_NE(server.port(), 0);
    const struct
    {
        QByteArray target;
        QByteArray retVal;
    } cases[] = {
        {"/?Request=Unlock&GUID=GUID-1", "RetVal=0&"},
        {"/?Request=Unlock&GUID=unknown", "RetVal=6&"},
        {"/?Request=Unlock&DocID=DOC-7&DiskID=1234ABCD&UserID=John Smith&HostID=HOST1",
         "RetVal=10&"},
        {"/?Request=Unlock&DocID=DOC-7&DiskID=1234ABCD&UserID=John Smith&HostID=OTHER",
         "RetVal=6&"},
        {"/?Request=Unlock&DocID=DOC-8&DiskID=&UserID=J&D&HostID=", "RetVal=11&"},
        {"/?Request=Unlock&DocID=&DiskID=&UserID=&HostID=", "RetVal=6&"},
        {"/?Request=Unlock", "RetVal=12&"},
    };
    for (const auto &c : cases) {
        const QByteArray reply = server.get(c.target);
        EXPECT_EQ(statusLineOf(reply), "HTTP/1.1 200 OK") << c.target.constData();
        const QByteArray body = bodyOf(reply);
        EXPECT_TRUE(body.startsWith(c.retVal))
            << c.target.constData() << " -> " << body.constData();
        // The client reads a body of 8 characters or fewer as an unknown error.
        EXPECT_GE(body.size(), 9);
    }
}

// The client sends a space as "%20"; a raw space, as older clients sent it, is read too.
TEST_F(PermissionServer, EncodedAndRawSpacesInTheRequestLine)
{
    RunningServer server(catalogueArgs());
    ASSERT_NE(server.port(), 0);
    EXPECT_TRUE(bodyOf(server.get("/?Request=Unlock&GUID=with%20spaces")).startsWith("RetVal=13&"));
    EXPECT_TRUE(bodyOf(server.get("/?Request=Unlock&GUID=with spaces")).startsWith("RetVal=13&"));
    EXPECT_TRUE(bodyOf(server.get("/?Request=Unlock&DocID=DOC-7&DiskID=1234ABCD&UserID=John%20Smith"
                                  "&HostID=HOST1"))
                    .startsWith("RetVal=10&"));
    // The log shows the request line as it came.
    const QList<QByteArray> lines = logLines(logFile(), 3);
    // With no Cookie header, each log line ends in a tab and "(no cookie)".
    EXPECT_EQ(lines.value(0), "GET /?Request=Unlock&GUID=with%20spaces HTTP/1.1\t(no cookie)");
    EXPECT_EQ(lines.value(1), "GET /?Request=Unlock&GUID=with spaces HTTP/1.1\t(no cookie)");
}

// "&GUID=" inside an identifier cannot send the request to a GUID entry.
TEST_F(PermissionServer, KeyInsideAValueDoesNotRoute)
{
    RunningServer server(catalogueArgs());
    ASSERT_NE(server.port(), 0);
    // Here DocID's value is "DOC-8&GUID=GUID-1", which matches no entry, so the reply is 6 rather
    // than GUID-1's 0.
    EXPECT_TRUE(bodyOf(server.get("/?Request=Unlock&DocID=DOC-8&GUID=GUID-1&DiskID=&UserID=J&D"
                                  "&HostID="))
                    .startsWith("RetVal=6&"));
    EXPECT_TRUE(bodyOf(server.get("/?Request=Unlock&DocID=DOC-8&DiskID=&UserID=J%26D&HostID="))
                    .startsWith("RetVal=11&"));
}

TEST_F(PermissionServer, AnswersTheUpdateCheck)
{
    // The update reply is built from these three options. DownloadUpdateOnlyURL stays empty
    // because no value was given for it.
    RunningServer server({u"--client-version"_qs, u"2.0.0.1066"_qs, u"--info-url"_qs,
                          u"http://quorvane.example/new"_qs, u"--setup-url"_qs,
                          u"http://quorvane.example/setup.exe"_qs});
    ASSERT_NE(server.port(), 0);
    const QByteArray reply = server.get("/?Request=ClientCheckUpdate");
    EXPECT_EQ(statusLineOf(reply), "HTTP/1.1 200 OK");
    EXPECT_EQ(bodyOf(reply), "Version=2.0.0.1066&DownloadInfoURL=http://quorvane.example/new"
                             "&DownloadSetupURL=http://quorvane.example/setup.exe"
                             "&DownloadUpdateOnlyURL=");
    // Content-Length must equal the body's byte count, as measured from the reply itself.
    EXPECT_TRUE(
        reply.contains("\r\nContent-Length: " + QByteArray::number(bodyOf(reply).size()) + "\r\n"))
        << reply.constData();
}

TEST_F(PermissionServer, SetsASessionCookieAndLogsWhatComesBack)
{
    RunningServer server(catalogueArgs());
    ASSERT_NE(server.port(), 0);
    const QByteArray first = server.get("/?Request=ClientCheckUpdate");
    const qsizetype at = first.indexOf("\r\nSet-Cookie: session=");
    ASSERT_GE(at, 0) << first.constData();
    // at + 2 skips the CRLF before the header. For "Set-Cookie: session=XYZ; Path=/", mid(12)
    // drops the 12 characters of "Set-Cookie: " and stops at ";", leaving "session=XYZ".
    const QByteArray setCookie = first.mid(at + 2, first.indexOf("\r\n", at + 2) - at - 2);
    EXPECT_TRUE(setCookie.endsWith("; Path=/")) << setCookie.constData();
    const QByteArray cookie = setCookie.mid(12, setCookie.indexOf(';') - 12);

    const QByteArray second =
        server.get("/?Request=ClientCheckUpdate", "Cookie: " + cookie + "\r\n");
    // A request that returns the session cookie is not given a new one.
    EXPECT_FALSE(second.contains("Set-Cookie")) << second.constData();

    const QList<QByteArray> lines = logLines(logFile(), 2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0), "GET /?Request=ClientCheckUpdate HTTP/1.1\t(no cookie)");
    EXPECT_EQ(lines.at(1), "GET /?Request=ClientCheckUpdate HTTP/1.1\tCookie: " + cookie);
}

// Each block destroys its server before the next starts, so only one runs at a time.
TEST_F(PermissionServer, FailsOnDemand)
{
    {
        RunningServer server({u"--fail"_qs, u"status500"_qs});
        EXPECT_EQ(statusLineOf(server.get("/?Request=Unlock&GUID=x")),
                  "HTTP/1.1 500 Internal Server Error");
    }
    {
        RunningServer server({u"--fail"_qs, u"close"_qs});
        EXPECT_EQ(server.get("/?Request=Unlock&GUID=x"), QByteArray());
    }
    {
        RunningServer server({u"--fail"_qs, u"redirect"_qs});
        const QByteArray reply = server.get("/?Request=Unlock&GUID=x");
        EXPECT_EQ(statusLineOf(reply), "HTTP/1.1 302 Found");
        EXPECT_TRUE(reply.contains("\r\nLocation: http://127.0.0.1:")) << reply.constData();
    }
    {
        RunningServer server({u"--fail"_qs, u"short"_qs});
        EXPECT_EQ(bodyOf(server.get("/?Request=Unlock&GUID=x")), "RetVal=0");
    }
    {
        // Silent: the connection stays open and nothing comes back.
        RunningServer server({u"--fail"_qs, u"silent"_qs});
        // A 500 ms silence limit ends the exchange, since the server neither answers nor closes.
        EXPECT_EQ(server.exchange("GET /?Request=Unlock&GUID=x HTTP/1.1\r\n\r\n", 500),
                  QByteArray());
    }
    {
        // Only the first request fails, so a retry succeeds.
        RunningServer server(
            {u"--fail"_qs, u"close"_qs, u"--fail-count"_qs, u"1"_qs, u"--delay-ms"_qs, u"50"_qs});
        EXPECT_EQ(server.get("/?Request=Unlock&GUID=x"), QByteArray());
        // The retry reaches the normal path, where the unknown GUID "x" gets 6.
        EXPECT_TRUE(bodyOf(server.get("/?Request=Unlock&GUID=x")).startsWith("RetVal=6&"));
    }
}

TEST_F(PermissionServer, RefusesWhatItDoesNotServe)
{
    // With no catalogue or log options. The cases are an unserved Request value (400), another
    // path (404), a method other than GET (405) and an empty request line (400).
    RunningServer server({});
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(statusLineOf(server.get("/?Request=Delete")), "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(statusLineOf(server.get("/other?Request=Unlock&GUID=x")), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(statusLineOf(server.exchange("POST /?Request=Unlock&GUID=x HTTP/1.1\r\n\r\n")),
              "HTTP/1.1 405 Method Not Allowed");
    EXPECT_EQ(statusLineOf(server.exchange("\r\n\r\n")), "HTTP/1.1 400 Bad Request");
}

TEST(PermissionServerCommandLine, ErrorsAndHelp)
{
    // Returns the exit code and stdout followed by stderr, so a message is found whichever stream
    // carries it.
    const auto run = [](const QStringList &arguments) {
        QProcess process;
        // Text mode: lines end in "\n" however the platform ends them.
        process.start(QStringLiteral(KELVARO_PERMISSION_SERVER_BINARY), arguments,
                      QIODevice::ReadWrite | QIODevice::Text);
        process.waitForFinished(10000);
        return std::make_pair(process.exitCode(),
                              process.readAllStandardOutput() + process.readAllStandardError());
    };
    const auto help = run({u"--help"_qs});
    EXPECT_EQ(help.first, 0);
    // The phrase is accepted in either spelling, broken across lines as the help text prints it.
    EXPECT_TRUE(help.second.contains("not a\nproduction server") ||
                help.second.contains("NOT a\nproduction server"));
    // Its own version, not the one it announces to clients.
    for (const QStringList &arguments :
         {QStringList{u"--version"_qs},
          QStringList{u"--client-version"_qs, u"9.9.9.9"_qs, u"--version"_qs}}) {
        const auto version = run(arguments);
        EXPECT_EQ(version.first, 0);
        // The same output with --client-version given shows that --version reports the tool's own
        // build version.
        EXPECT_EQ(version.second, QByteArray("kelvaro-permission-server " KELVARO_VERSION "\n"));
    }

    const struct
    {
        QStringList arguments;
        int exitCode;
        QByteArray says;
    } errors[] = {
        {{u"--port"_qs, u"70000"_qs}, 2, "bad value for --port: 70000"},
        {{u"--fail"_qs, u"sometimes"_qs}, 2, "bad value for --fail: sometimes"},
        {{u"--bogus"_qs, u"1"_qs}, 2, "unknown option: --bogus"},
        {{u"--bogus"_qs}, 2, "unknown option: --bogus"},
        {{u"--port"_qs}, 2, "--port needs a value"},
        {{u"stray"_qs}, 2, "unexpected argument: stray"},
        {{u"--port"_qs, u"0"_qs, u"--catalogue"_qs, u"/nonexistent/catalogue"_qs},
         1,
         "/nonexistent/catalogue"},
    };
    // Usage errors exit with 2. The unreadable catalogue exits with 1 and names its path.
    for (const auto &e : errors) {
        const auto result = run(e.arguments);
        EXPECT_EQ(result.first, e.exitCode) << e.arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.second.contains(e.says))
            << e.arguments.join(u' ').toStdString() << ": " << result.second.constData();
    }
}

} // namespace
