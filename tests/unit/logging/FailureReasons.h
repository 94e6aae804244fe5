// The fixture of the failure-reason tables: two sample documents in a folder named as the user
// is, a scripted server on loopback, a session cookie, identifiers that must never reach the log,
// and the program's log in a scratch state folder. A case makes its failure happen and names
// the texts the log must hold then.
#pragma once

#include "LogReading.h"

#include "SamplePdf.h"
#include "fakes/FakeUnlockView.h"
#include "hostinfo/HostInfo.h"
#include "hostinfo/ScopedMachineIdentity.h"
#include "logging/ProgramLog.h"
#include "server/HttpClient.h"
#include "server/ServerTransport.h"
#include "settings/Settings.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScriptedServer.h"
#include "unlock/DefaultUnlockServices.h"
#include "unlock/ProcessFile.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <boost/asio/error.hpp>
#include <boost/system/error_code.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

namespace failure_reasons {

using namespace std::chrono_literals;

class SecretMachineIdentity : public MachineIdentity
{
public:
    std::optional<quint32> volumeSerial(const QString &) const override { return 0x5EC2E7D1u; }
    QString loginName() const override { return QStringLiteral("loginsecret"); }
    QString computerName() const override { return QStringLiteral("hostsecret"); }
};

class NoPauses : public DefaultUnlockServices
{
public:
    using DefaultUnlockServices::DefaultUnlockServices;
    void delay(int) override {}
};

inline QByteArray okReply(const QByteArray &body, const QByteArray &extraHeaders = {})
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n" + extraHeaders +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// A loopback port nobody listens on.
inline quint16 closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

class FailureReasonsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(cookieServer.isListening());
        // The documents lie in a folder named as the user is.
        ASSERT_TRUE(QDir().mkpath(documents));
        ASSERT_TRUE(WriteSamplePdf(documents + u"/by-machine.pdf"_qs,
                                   SampleWithIdentifiers("docsecret", "12")));
        ASSERT_TRUE(WriteSamplePdf(documents + u"/by-guid.pdf"_qs,
                                   SampleWithIdentifiers("DOC", "12_guidsecret")));
        client.setConnectTimeout(5s);
        client.setReadTimeout(5s);
        // A session cookie, which the failing requests carry along.
        cookieServer.enqueue(ScriptedServer::reply(
            okReply("Version=1", "Set-Cookie: session=cookiesecret; Path=/\r\n")));
        ASSERT_FALSE(
            SendServerRequest(client, cookieServer.address() + u"/?Request=ClientCheckUpdate"_qs)
                .isEmpty());
        log.emplace(QStringLiteral("failure-test"));
    }

    // Unlocks both documents against the server at address (the one by the machine's
    // identifiers, the one by its GUID); the codes.
    QList<qint32> unlockBoth(const QString &address)
    {
        const ScopedEnvironmentVariable serverAddress("KELVARO_PERMISSION_SERVER",
                                                      address.toUtf8().constData());
        QList<qint32> codes;
        for (const QString &name : {u"by-machine.pdf"_qs, u"by-guid.pdf"_qs})
            codes.append(unlock(documents + u'/' + name));
        return codes;
    }

    qint32 unlock(const QString &path)
    {
        TDocumentRecord rec;
        rec.Filename = path;
        QString guid;
        return ProcessFile(rec, guid, view, services);
    }

    // The values that must never reach the log.
    static QList<QByteArray> secrets()
    {
        return {"loginsecret",  "hostsecret",
                "docsecret",    "guidsecret",
                "cookiesecret", GetVolumeSerial(QStringLiteral("C:\\"), false).toUtf8()};
    }

    QTemporaryDir scratch;
    const ScopedEnvironmentVariable stateHome{KELVARO_TEST_STATE_VARIABLE,
                                              QFile::encodeName(scratch.path()).constData()};
    const QString documents = scratch.filePath(QStringLiteral("home/loginsecret/Documents"));
    ScriptedServer server;
    ScriptedServer cookieServer;
    HttpClient client;
    SecretMachineIdentity identity;
    ScopedMachineIdentity identityScope{identity};
    FakeUnlockView view;
    NoPauses services{client};
    std::optional<ProgramLog> log;
};

struct FailureCase
{
    const char *name;
    // Makes the failure happen; the texts the log must hold then.
    std::function<QStringList(FailureReasonsTest &)> fail;
};

inline void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailureReasons : public FailureReasonsTest, public ::testing::WithParamInterface<FailureCase>
{};

// The system's own text for a socket error, as the transport logs it.
inline QString systemText(boost::asio::error::basic_errors error)
{
    return QString::fromStdString(boost::system::error_code(error).message());
}

inline QString at(const ScriptedServer &server)
{
    return u"127.0.0.1:"_qs + QString::number(server.port());
}

// The server's connections carried the secrets the log must not show.
inline void expectSecretsSent(const ScriptedServer &server)
{
    const QByteArray sent = server.requests().join();
    for (const char *secret : {"loginsecret", "docsecret", "guidsecret", "cookiesecret"})
        EXPECT_TRUE(sent.contains(secret)) << secret;
}

} // namespace failure_reasons
