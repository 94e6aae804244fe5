// Each way an unlock or a setting can fail leaves its reason in the log, with the figures that
// explain it, and nothing of the user's: no identifier of the request, no cookie, no folder
// above a document. The modules are the real ones; the server is scripted on loopback.
#include "FailureReasons.h"

namespace failure_reasons {

// Each case's fail runs its scenario against the fixture and returns the reasons it expects; the
// check then reads the one program log, so reasons are matched as substrings anywhere in it, not
// as whole lines.
TEST_P(FailureReasons, LeaveTheirReasonAndNothingSecret)
{
    const QStringList reasons = GetParam().fail(*this);
    // The log is ended before its file is read, so lines still waiting to be written are in it
    // when the checks run.
    log.reset();

    // A log file that does not exist reads as empty, so every expected reason is then reported
    // missing instead of the test stopping.
    const QByteArray text = ReadLog(ProgramLogFilePath());
    for (const QString &reason : reasons)
        EXPECT_TRUE(text.contains(reason.toUtf8()))
            << "missing: " << reason.toStdString() << "\nlog:\n"
            << text.constData();
    // Every byte string from secrets() is checked against the whole log, whichever case ran.
    for (const QByteArray &secret : secrets())
        EXPECT_FALSE(text.contains(secret)) << "the log holds " << secret.constData() << ":\n"
                                            << text.constData();
}

// The name lambda gives each case its own test name, such as .../Refused, so a failure points at
// the scenario.
INSTANTIATE_TEST_SUITE_P(
    Table, FailureReasons,
    ::testing::Values(
        FailureCase{"Refused",
                    [](FailureReasonsTest &t) {
                        const quint16 port = closedPort();
                        const QList<qint32> codes =
                            t.unlockBoth(u"http://127.0.0.1:"_qs + QString::number(port));
                        EXPECT_EQ(codes, (QList<qint32>{5, 5}));
                        return QStringList{
                            u"no connection to 127.0.0.1:"_qs + QString::number(port) + u" - "_qs +
                                systemText(boost::asio::error::connection_refused),
                            u"\"by-machine.pdf\" - no reply"_qs, u"\"by-guid.pdf\" - no reply"_qs};
                    }},
        FailureCase{"Reset",
                    [](FailureReasonsTest &t) {
                        // The server resets the connection without sending anything, so the reason
                        // counts 0 bytes of reply.
                        t.server.setDefaultScript(ScriptedServer::Script().reset());
                        EXPECT_EQ(t.unlockBoth(t.server.address()), (QList<qint32>{5, 5}));
                        expectSecretsSent(t.server);
                        return QStringList{u"the connection to "_qs + at(t.server) +
                                           u" broke waiting for the reply after 0 bytes of "
                                           "reply - "_qs +
                                           systemText(boost::asio::error::connection_reset)};
                    }},
        FailureCase{"TimedOut",
                    [](FailureReasonsTest &t) {
                        // The scripted reply is the 17-byte status line "HTTP/1.1 200 OK\r\n" and
                        // then silence, so after 200 ms the reason quotes both figures: 200 ms and
                        // 17 bytes.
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
                        // The server sends nothing and never closes, so the exchange is ended only
                        // by this 300 ms limit, and the reason names it.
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
                        // A 503 with an empty body; the reason carries the status code and its
                        // text.
                        t.server.setDefaultScript(ScriptedServer::reply(
                            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n"));
                        EXPECT_EQ(t.unlockBoth(t.server.address()), (QList<qint32>{5, 5}));
                        return QStringList{u"status 503 Service Unavailable"_qs};
                    }},
        FailureCase{"NoResultCode",
                    [](FailureReasonsTest &t) {
                        t.server.setDefaultScript(
                            ScriptedServer::reply(okReply("Message=docsecret unknown")));
                        // Unlike the other cases, both unlocks here return 15.
                        EXPECT_EQ(t.unlockBoth(t.server.address()), (QList<qint32>{15, 15}));
                        return QStringList{u"\"by-machine.pdf\" - the server's reply of 25 "
                                           "characters carries no result code"_qs};
                    }}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

} // namespace failure_reasons
