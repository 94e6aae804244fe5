// The real transport against a widely used web server, nginx, as a permission server:
// it refuses what is not HTTP (a raw space in the request line) and routes by the query
// as it arrives. The Windows build under Wine talks to the Linux nginx on loopback, as its other
// transport tests talk to their servers; nginx missing fails the test (scripts/install-deps
// installs it for both).

#include "server/HttpClient.h"
#include "server/PermissionProtocol.h"
#include "server/ServerTransport.h"

#include "support/HangLimit.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace std::chrono_literals;

namespace {

#ifdef _WIN32
// Under Wine, drive Z is the Unix root: a Windows program names Linux's files through it, and
// starts a Linux program by such a name, though without a handle to it (Wine gives none).
const QString UnixRoot = u"Z:"_qs;

QString unixPath(const QString &path)
{
    const QString clean = QDir::fromNativeSeparators(path);
    return clean.startsWith(UnixRoot, Qt::CaseInsensitive) ? clean.mid(UnixRoot.size()) : QString();
}

// Starts a Linux program under timeout(1), which ends it after `seconds` at the latest: a test
// that dies before it stops nginx leaves nothing running for long.
bool startUnixProgram(int seconds, const QString &program, const QStringList &arguments)
{
    QString commandLine = u"timeout %1 "_qs.arg(seconds) + program;
    for (const QString &argument : arguments)
        commandLine += u" \""_qs + argument + u'"';
    std::wstring line = commandLine.toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(L"Z:\\usr\\bin\\timeout", line.data(), nullptr, nullptr, FALSE, 0,
                          nullptr, nullptr, &startup, &process))
        return false;
    if (process.hProcess)
        ::CloseHandle(process.hProcess);
    if (process.hThread)
        ::CloseHandle(process.hThread);
    return true;
}

// The Linux nginx, by its Linux path.
QString nginxBinary()
{
    for (const QString &path : {u"/usr/sbin/nginx"_qs, u"/usr/bin/nginx"_qs}) {
        if (QFile::exists(UnixRoot + path))
            return path;
    }
    return {};
}

// The scratch folder's parent: in the build folder, which both sides name.
QString scratchParent()
{
    return UnixRoot + QStringLiteral(NGINX_SCRATCH_PARENT);
}
#else
QString unixPath(const QString &path)
{
    return path;
}

QString nginxBinary()
{
    QString found = QStandardPaths::findExecutable(u"nginx"_qs);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(u"nginx"_qs, {u"/usr/sbin"_qs, u"/sbin"_qs});
    return found;
}

QString scratchParent()
{
    return QDir::tempPath();
}
#endif

// nginx on 127.0.0.1, everything it writes (configuration, pid, logs, temporary files)
// in a scratch folder that goes with the object.
class Nginx
{
public:
    // location: the inside of the one server block's "location /".
    bool start(const QByteArray &location)
    {
        if (!m_dir.isValid() || unixPath(m_dir.path()).isEmpty())
            return false;
        // A free port may be taken between asking and binding: try a few.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (startOn(freePort(), location))
                return true;
        }
        return false;
    }

    ~Nginx() { stop(); }

    quint16 port() const { return m_port; }
    QString errorLog() const
    {
        QFile file(m_dir.filePath(u"error.log"_qs));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    static quint16 freePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }

    bool startOn(quint16 port, const QByteArray &location)
    {
        if (port == 0)
            return false;
        const QByteArray dir = unixPath(m_dir.path()).toUtf8();
        const QByteArray config = "daemon off;\n"
                                  "master_process off;\n"
                                  "pid " +
                                  dir +
                                  "/nginx.pid;\n"
                                  "error_log " +
                                  dir +
                                  "/error.log;\n"
                                  "events { worker_connections 16; }\n"
                                  "http {\n"
                                  "  access_log " +
                                  dir +
                                  "/access.log;\n"
                                  "  client_body_temp_path " +
                                  dir +
                                  "/body;\n"
                                  "  proxy_temp_path " +
                                  dir +
                                  "/proxy;\n"
                                  "  fastcgi_temp_path " +
                                  dir +
                                  "/fastcgi;\n"
                                  "  uwsgi_temp_path " +
                                  dir +
                                  "/uwsgi;\n"
                                  "  scgi_temp_path " +
                                  dir +
                                  "/scgi;\n"
                                  "  default_type text/plain;\n"
                                  "  server {\n"
                                  "    listen 127.0.0.1:" +
                                  QByteArray::number(port) +
                                  ";\n"
                                  "    location / {\n" +
                                  location +
                                  "    }\n"
                                  "  }\n"
                                  "}\n";
        QFile file(m_dir.filePath(u"nginx.conf"_qs));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) < 0)
            return false;
        file.close();

        stop();
        const QString unixDir = unixPath(m_dir.path());
        const QStringList arguments{u"-p"_qs, unixDir + u'/',
                                    u"-c"_qs, unixDir + u"/nginx.conf"_qs,
                                    u"-e"_qs, unixDir + u"/error.log"_qs};
#ifdef _WIN32
        if (!startUnixProgram(300, nginxBinary(), arguments))
            return false;
        // Started once it has written its pid file; one that cannot start writes none.
        m_started = QTest::qWaitFor([&] { return running(); }, 10000);
        if (!m_started)
            return false;
#else
        m_process.setProgram(nginxBinary());
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
#endif
        // Until nginx answers on the port, or ends.
        bool answers = false;
        const bool settled = QTest::qWaitFor(
            [&] {
                if (!running())
                    return true;
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                answers = probe.waitForConnected(200);
                return answers;
            },
            kHangLimitMs);
        if (settled && answers) {
            m_port = port;
            return true;
        }
        stop();
        return false;
    }

#ifdef _WIN32
    // Without a handle, nginx is told apart by its pid file, which it removes when it ends.
    QString pidFile() const
    {
        return m_dir.filePath(u"nginx.pid"_qs);
    }

    bool running() const
    {
        return QFile::exists(pidFile());
    }

    void stop()
    {
        if (!m_started)
            return;
        m_started = false;
        const QString unixDir = unixPath(m_dir.path());
        startUnixProgram(30, nginxBinary(),
                         {u"-p"_qs, unixDir + u'/', u"-c"_qs, unixDir + u"/nginx.conf"_qs, u"-e"_qs,
                          unixDir + u"/error.log"_qs, u"-s"_qs, u"stop"_qs});
        if (!QTest::qWaitFor([&] { return !running(); }, 10000))
            ADD_FAILURE() << "nginx did not stop";
    }

    bool m_started = false;
#else
    bool running() const
    {
        return m_process.state() == QProcess::Running;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
#endif

    QTemporaryDir m_dir{scratchParent() + u"/kelvaro-nginx-XXXXXX"_qs};
    QProcess m_process;
    quint16 m_port = 0;
};

TDocumentRecord byGuid(const QString &guid)
{
    TDocumentRecord rec;
    rec.Filename = u"/docs/a.pdf"_qs;
    rec.DocID = u"DOC-1"_qs;
    rec.GUID = guid;
    return rec;
}

TDocumentRecord byIdentifiers(const QString &docId, const QString &userId)
{
    TDocumentRecord rec;
    rec.Filename = u"/docs/b.pdf"_qs;
    rec.DocID = docId;
    rec.DiskID = u"305419896"_qs;
    rec.UserID = userId;
    rec.HostID = u"desk-7"_qs;
    return rec;
}

// nginx compares the query values as they arrive, so each answer shows what reached it.
TEST(NginxTransport, ValuesWithSpacesReachTheServerAndGetTheirAnswer)
{
    ASSERT_FALSE(nginxBinary().isEmpty())
        << "nginx is not installed (scripts/install-deps installs nginx-light)";
    Nginx nginx;
    ASSERT_TRUE(nginx.start("      if ($arg_GUID = \"with%20space\") { return 200 \"RetVal=0\"; }\n"
                            "      if ($arg_DocID = \"DOC%207\") { return 200 \"RetVal=10\"; }\n"
                            "      if ($arg_Request = \"ClientCheckUpdate\") {\n"
                            "        return 200 \"Version=2.0.0.1066&Host=$http_host\";\n"
                            "      }\n"
                            "      return 200 \"RetVal=6\";\n"))
        << nginx.errorLog().toStdString();
    ScopedEnvironmentVariable env(
        "KELVARO_PERMISSION_SERVER",
        ("http://127.0.0.1:" + QByteArray::number(nginx.port())).constData());

    HttpClient client;
    client.setReadTimeout(10000ms);
    client.setConnectTimeout(10000ms);
    const struct
    {
        const char *what;
        QString request;
        QString reply;
    } cases[] = {
        {"GUID with a space", BuildUnlockRequest(byGuid(u"with space"_qs)), u"RetVal=0"_qs},
        {"other GUID", BuildUnlockRequest(byGuid(u"without"_qs)), u"RetVal=6"_qs},
        {"identifiers with spaces",
         BuildUnlockRequest(byIdentifiers(u"DOC 7"_qs, u"John Smith"_qs)), u"RetVal=10"_qs},
        // The Host line names the port, as the server sees it.
        {"version check", BuildCheckUpdateRequest(),
         u"Version=2.0.0.1066&Host=127.0.0.1:"_qs + QString::number(nginx.port())},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SendServerRequest(client, c.request), c.reply) << c.what << "\n"
                                                                 << nginx.errorLog().toStdString();
}

} // namespace
