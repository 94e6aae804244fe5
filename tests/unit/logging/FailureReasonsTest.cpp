// Each way an unlock or a setting can fail leaves its reason in the log, with the figures that
// explain it, and nothing of the user's: no identifier of the request, no cookie, no folder
// above a document. The modules are the real ones; the server is scripted on loopback.
#include "LogReading.h"

#include "SamplePdf.h"
#include "fakes/FakeUnlockView.h"
#include "hostinfo/HostInfo.h"
#include "hostinfo/ScopedMachineIdentity.h"
#include "logging/ProgramLog.h"
#include "platform/posix/IniSettingsStore.h"
#include "server/HttpClient.h"
#include "server/ServerTransport.h"
#include "settings/Settings.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScriptedServer.h"
#include "unlock/DefaultUnlockServices.h"
#include "unlock/ProcessFile.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

namespace {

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

QByteArray okReply(const QByteArray &body, const QByteArray &extraHeaders = {})
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n" + extraHeaders +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// A loopback port nobody listens on.
quint16 closedPort()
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
    const ScopedEnvironmentVariable stateHome{"XDG_STATE_HOME",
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

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailureReasons : public FailureReasonsTest, public ::testing::WithParamInterface<FailureCase>
{};

TEST_P(FailureReasons, LeaveTheirReasonAndNothingSecret)
{
    const QStringList reasons = GetParam().fail(*this);
    log.reset();

    const QByteArray text = ReadLog(ProgramLogFilePath());
    for (const QString &reason : reasons)
        EXPECT_TRUE(text.contains(reason.toUtf8()))
            << "missing: " << reason.toStdString() << "\nlog:\n"
            << text.constData();
    for (const QByteArray &secret : secrets())
        EXPECT_FALSE(text.contains(secret)) << "the log holds " << secret.constData() << ":\n"
                                            << text.constData();
}

QString at(const ScriptedServer &server)
{
    return u"127.0.0.1:"_qs + QString::number(server.port());
}

// The server's connections carried the secrets the log must not show.
void expectSecretsSent(const ScriptedServer &server)
{
    const QByteArray sent = server.requests().join();
    for (const char *secret : {"loginsecret", "docsecret", "guidsecret", "cookiesecret"})
        EXPECT_TRUE(sent.contains(secret)) << secret;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureReasons,
    ::testing::Values(
        FailureCase{"Refused",
                    [](FailureReasonsTest &t) {
                        const quint16 port = closedPort();
                        const QList<qint32> codes =
                            t.unlockBoth(u"http://127.0.0.1:"_qs + QString::number(port));
                        EXPECT_EQ(codes, (QList<qint32>{5, 5}));
                        return QStringList{u"no connection to 127.0.0.1:"_qs +
                                               QString::number(port) + u" - Connection refused"_qs,
                                           u"\"by-machine.pdf\" - no reply"_qs,
                                           u"\"by-guid.pdf\" - no reply"_qs};
                    }},
        FailureCase{"Reset",
                    [](FailureReasonsTest &t) {
                        t.server.setDefaultScript(ScriptedServer::Script().reset());
                        EXPECT_EQ(t.unlockBoth(t.server.address()), (QList<qint32>{5, 5}));
                        expectSecretsSent(t.server);
                        return QStringList{u"the connection to "_qs + at(t.server) +
                                           u" broke waiting for the reply after 0 bytes of "
                                           "reply - Connection reset by peer"_qs};
                    }},
        FailureCase{"TimedOut",
                    [](FailureReasonsTest &t) {
                        t.client.setReadTimeout(200ms);
                        t.server.setDefaultScript(
                            ScriptedServer::Script().send("HTTP/1.1 200 OK\r\n").holdOpen());
                        EXPECT_EQ(t.unlockBoth(t.server.address()), (QList<qint32>{5, 5}));
                        expectSecretsSent(t.server);
                        return QStringList{u"no data from "_qs + at(t.server) +
                                           u" for 200 ms waiting for the reply after 17 bytes"_qs};
                    }},
        FailureCase{"ExchangeLimit",
                    [](FailureReasonsTest &t) {
                        t.client.setExchangeLimit(300ms);
                        t.server.setDefaultScript(ScriptedServer::Script().holdOpen());
                        EXPECT_EQ(t.unlockBoth(t.server.address()), (QList<qint32>{5, 5}));
                        return QStringList{u"the exchange with "_qs + at(t.server) +
                                           u" ran out of its limit of 300 ms"_qs};
                    }},
        FailureCase{"ReplyRefused",
                    [](FailureReasonsTest &t) {
                        t.server.setDefaultScript(
                            ScriptedServer::reply("HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\n"));
                        EXPECT_EQ(t.unlockBoth(t.server.address()), (QList<qint32>{5, 5}));
                        return QStringList{u"the reply from "_qs + at(t.server) +
                                               u" was refused after"_qs,
                                           u"the reply is malformed"_qs};
                    }},
        FailureCase{"ServerError",
                    [](FailureReasonsTest &t) {
                        t.server.setDefaultScript(ScriptedServer::reply(
                            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n"));
                        EXPECT_EQ(t.unlockBoth(t.server.address()), (QList<qint32>{5, 5}));
                        return QStringList{u"status 503 Service Unavailable"_qs};
                    }},
        FailureCase{"NoResultCode",
                    [](FailureReasonsTest &t) {
                        t.server.setDefaultScript(
                            ScriptedServer::reply(okReply("Message=docsecret unknown")));
                        EXPECT_EQ(t.unlockBoth(t.server.address()), (QList<qint32>{15, 15}));
                        return QStringList{u"\"by-machine.pdf\" - the server's reply of 25 "
                                           "characters carries no result code"_qs};
                    }},
        FailureCase{"UnreadableDocument",
                    [](FailureReasonsTest &t) {
                        EXPECT_EQ(t.unlock(t.documents + u"/gone.pdf"_qs), 1);
                        QDir().mkpath(t.documents + u"/folder.pdf"_qs);
                        EXPECT_EQ(t.unlock(t.documents + u"/folder.pdf"_qs), 1);
                        EXPECT_EQ(t.server.connectionCount(), 0);
                        return QStringList{
                            u"\"gone.pdf\" cannot be opened: No such file or directory"_qs,
                            u"\"gone.pdf\" could not be read for its document ID"_qs,
                            u"\"folder.pdf\" cannot be opened: Is a directory"_qs};
                    }},
        FailureCase{"UnwritableSettings",
                    [](FailureReasonsTest &t) {
                        // Where the settings file should be stands a folder.
                        const QString folder =
                            t.scratch.filePath(QStringLiteral("home/loginsecret/.config/Quorvane"));
                        EXPECT_TRUE(QDir().mkpath(folder + u"/Relicor.conf"_qs));
                        IniSettingsStore store(folder + u"/Relicor.conf"_qs);
                        RelicorSettings settings;
                        settings.LastDirectory = t.documents;
                        EXPECT_FALSE(WriteRegistry(store, settings));
                        return QStringList{u"LastDirectory was not stored"_qs, u"Relicor.conf"_qs};
                    }},
        FailureCase{"UnmakeableSettingsFolder",
                    [](FailureReasonsTest &t) {
                        const QString config =
                            t.scratch.filePath(QStringLiteral("home/loginsecret/.config"));
                        EXPECT_TRUE(QDir().mkpath(config));
                        QFile blocker(config + u"/Quorvane"_qs);
                        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
                        IniSettingsStore store(config + u"/Quorvane/Relicor.conf"_qs);
                        RelicorSettings settings;
                        EXPECT_FALSE(WriteRegistry(store, settings));
                        return QStringList{u"the folder Quorvane of the settings file could "
                                           "not be made"_qs};
                    }}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

} // namespace
