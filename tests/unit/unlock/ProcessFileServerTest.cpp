// The unlock of real sample documents against a scripted permission server on
// loopback: the document reader, the machine identity (behind a fixed backend),
// the request text and the transport are the real ones; only the pause is counted
// instead of waited.
#include "ExpectedStatusLines.h"
#include "SamplePdf.h"
#include "docscan/DocumentIdentifiers.h"
#include "fakes/FakeBatchView.h"
#include "fakes/FakeUnlockView.h"
#include "hostinfo/HostInfo.h"
#include "hostinfo/ScopedMachineIdentity.h"
#include "runtime/Delay.h"
#include "runtime/PostCall.h"
#include "server/HttpClient.h"
#include "support/Gate.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScriptedServer.h"
#include "unlock/DefaultUnlockServices.h"
#include "unlock/ProcessFile.h"
#include "unlock/UnlockBatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <memory>

#include <chrono>
#include <functional>

namespace {

// A machine identity whose three answers are public fields, so a test can change one before
// running. The default serial 0x12345678 goes out in the request as DiskID=305419896, its decimal
// form, and resetting it makes the unlock end with code 2.
class FixedMachineIdentity : public MachineIdentity
{
public:
    std::optional<quint32> volumeSerial(const QString &) const override { return serial; }
    QString loginName() const override { return login; }
    QString computerName() const override { return computer; }

    std::optional<quint32> serial = 0x12345678u;
    QString login = QStringLiteral("alice");
    QString computer = QStringLiteral("desk-7");
};

// Keeps the real services but records each requested pause in milliseconds instead of waiting, so
// tests check how many pauses were taken and how long they were without running slowly. The
// inherited constructors also let a test pass its own document opener.
class CountedPauses : public DefaultUnlockServices
{
public:
    using DefaultUnlockServices::DefaultUnlockServices;
    void delay(int msec) override { delays.append(msec); }
    QList<int> delays;
};

QByteArray httpReply(const QByteArray &body)
{
    // Builds the smallest 200 reply the client reads, with Content-Length taken from the body, so
    // "RetVal=6" gives Content-Length: 8.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

using namespace ExpectedStatusLines;

// Members are built in declaration order: the server listens before serverAddress reads its
// address, and client exists before services is built on it. They are destroyed in reverse, so the
// environment variable is restored while the server still exists.
class ProcessFileServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A missing temporary directory or a server that is not listening would make every later
        // step fail for an unrelated reason, so the test stops here.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.isListening());
        // Five-second limits stop a test from hanging when the server never answers, while staying
        // far above the scripted 400 ms delays.
        client.setReadTimeout(std::chrono::milliseconds(5000));
        client.setConnectTimeout(std::chrono::milliseconds(5000));
    }

    QString document(const QString &name, std::optional<QByteArray> documentId,
                     std::optional<QByteArray> serviceId)
    {
        const QString path = dir.filePath(name);
        // Writes a sample document into the temporary directory with the given identifiers, which
        // the tests rely on to go missing when passed as nullopt, and returns its path so each
        // test can name several documents.
        EXPECT_TRUE(WriteSamplePdf(
            path, SampleWithIdentifiers(std::move(documentId), std::move(serviceId))));
        return path;
    }

    qint32 run(const QString &path)
    {
        // A fresh record each run; fileGUID is shared across runs and ProcessFile writes into it.
        TDocumentRecord rec;
        rec.Filename = path;
        return ProcessFile(rec, fileGUID, view, services);
    }

    // The request line the server received on the only connection.
    QByteArray requestLine()
    {
        EXPECT_EQ(server.connectionCount(), 1);
        const QByteArray bytes = server.request(0);
        // Keeps the bytes before the first CRLF; if there is none, indexOf gives -1 and left(-1)
        // returns all the bytes.
        return bytes.left(bytes.indexOf("\r\n"));
    }

    QTemporaryDir dir;
    ScriptedServer server;
    // Points the unlock code at the scripted loopback server for the life of the fixture; it must
    // come after server so that the address exists.
    ScopedEnvironmentVariable serverAddress{"KELVARO_PERMISSION_SERVER",
                                            server.address().toUtf8().constData()};
    HttpClient client;
    FixedMachineIdentity identity;
    ScopedMachineIdentity identityScope{identity};
    FakeUnlockView view;
    // The services use the fixture's client, so the 5 s timeouts set in SetUp apply to every
    // exchange.
    CountedPauses services{client};
    QString fileGUID;
};

TEST_F(ProcessFileServerTest, DocumentWithGuidIsUnlockedByItsGuid)
{
    // The service ID "12_AB-CD" is composite, so only the GUID after the "_" is sent; no machine
    // identifiers are collected, which leaves three pauses of 1000 ms.
    server.enqueue(ScriptedServer::reply(httpReply("RetVal=0&Message=Unlocked")));
    const QString path = document(QStringLiteral("guid.pdf"), "DOC-42", "12_AB-CD");

    EXPECT_EQ(run(path), 0);

    EXPECT_EQ(requestLine(), QByteArray("GET /?Request=Unlock&GUID=AB-CD HTTP/1.1"));
    EXPECT_EQ(fileGUID, QStringLiteral("AB-CD"));
    EXPECT_EQ(view.lines,
              (QStringList{Analyzing, FinishedAnalyzing, Communicating, FinishedCommunicating}));
    EXPECT_EQ(services.delays, (QList<int>{1000, 1000, 1000}));
    EXPECT_FALSE(view.online);
}

// One identifier-path case: the service ID to write, the whole request line expected, and the
// number of pauses. There are four pauses when machine identifiers are collected and three when
// they are skipped.
struct IdentifierCase
{
    const char *name;
    std::optional<QByteArray> serviceId;
    QByteArray requestLine;
    int pauses;
};

class ProcessFileServerIdentifierTest : public ProcessFileServerTest,
                                        public ::testing::WithParamInterface<IdentifierCase>
{};

TEST_P(ProcessFileServerIdentifierTest, DocumentWithoutGuidIsUnlockedByItsIdentifiers)
{
    // The RetVal of 10 comes back unchanged as the result of the run, which shows the code is read
    // from the reply body.
    server.enqueue(ScriptedServer::reply(httpReply("RetVal=10&Message=Unlocked")));
    const QString path = document(QStringLiteral("doc.pdf"), "DOC-42", GetParam().serviceId);

    EXPECT_EQ(run(path), 10);

    EXPECT_EQ(requestLine(), GetParam().requestLine);
    EXPECT_EQ(services.delays.size(), GetParam().pauses);
    EXPECT_TRUE(fileGUID.isEmpty());
    EXPECT_EQ(view.lines.last(), FinishedCommunicating);
}

// Each case's name becomes the suffix of the generated test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessFileServerIdentifierTest,
    ::testing::Values(
        IdentifierCase{"NotComposite", QByteArray("12"),
                       "GET /?Request=Unlock&DocID=DOC-42&DiskID=305419896&UserID=alice&"
                       "HostID=desk-7 HTTP/1.1",
                       4},
        IdentifierCase{"NoServiceID", std::nullopt,
                       "GET /?Request=Unlock&DocID=DOC-42&DiskID=305419896&UserID=alice&"
                       "HostID=desk-7 HTTP/1.1",
                       4},
        // Composite, but nothing after the "_": no GUID and no machine identifiers.
        IdentifierCase{"CompositeWithoutGuid", QByteArray("12_"),
                       "GET /?Request=Unlock&DocID=DOC-42&DiskID=&UserID=&HostID= HTTP/1.1", 3}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProcessFileServerTest, DocumentWithoutDocumentIDNeverReachesTheServer)
{
    // The name holds "%" and "%1", which must reach the status line unchanged; the final check
    // looks for them verbatim.
    const QString path = document(QStringLiteral("100% plain %1.pdf"), std::nullopt, "12_AB");

    EXPECT_EQ(run(path), 1);

    EXPECT_EQ(view.lines, (QStringList{Analyzing, QStringLiteral("The document \"") + path +
                                                      QStringLiteral("\" has not been encrypted "
                                                                     "by Quorvane Foundation")}));
    EXPECT_TRUE(view.lines.last().contains(QStringLiteral("100% plain %1.pdf")));
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_TRUE(fileGUID.isEmpty());
}

TEST_F(ProcessFileServerTest, DocumentWhoseIdentifierCannotBeReadGivesCodeOne)
{
    // A value far beyond what any document carries is refused by the reader.
    const QString path =
        document(QStringLiteral("huge id.pdf"), QByteArray(200 * 1024, 'A'), "12_AB");

    // Code 1 here comes with "could not be read", not with the "not encrypted" line of a document
    // that simply has no ID.
    EXPECT_EQ(run(path), 1);

    EXPECT_EQ(view.lines, (QStringList{Analyzing, QStringLiteral("The document \"") + path +
                                                      QStringLiteral("\" could not be read.")}));
    EXPECT_EQ(server.connectionCount(), 0);
}

// A listed document that is deleted, renamed or made unreadable before its unlock "could not be
// read": it is no document without an ID. The tests run as root, whom permissions do not stop,
// so the unreadable file is one whose open fails in the file seam.
TEST_F(ProcessFileServerTest, DocumentGoneOrUnreadableAtUnlockTimeCouldNotBeRead)
{
    // Each case pairs a change made after the document is written with the opener the services
    // will use. The last case leaves the file in place but has the opener return null.
    const struct
    {
        const char *name;
        std::function<void(const QString &)> change;
        DocumentOpener open;
    } cases[] = {
        {"deleted", [](const QString &path) { ASSERT_TRUE(QFile::remove(path)); },
         OpenDocumentFile},
        {"renamed",
         [](const QString &path) { ASSERT_TRUE(QFile::rename(path, path + u".moved"_qs)); },
         OpenDocumentFile},
        {"unreadable", [](const QString &) {},
         [](const QString &) -> std::unique_ptr<DocumentFile> { return nullptr; }},
    };
    for (const auto &c : cases) {
        // Each case writes its own file name, so a rename or delete in one case cannot affect the
        // next.
        const QString path = document(QString::fromLatin1(c.name) + u".pdf"_qs, "DOC-42", "12");
        // The document must be found before the change, so any failure afterwards comes from the
        // change and not from the sample.
        ASSERT_TRUE(ExistsQVInfoTag(path)) << c.name; // listed by the browser
        c.change(path);
        // Built per case so that each one uses its own opener.
        CountedPauses seamed(client, c.open);
        TDocumentRecord rec;
        rec.Filename = path;

        EXPECT_EQ(ProcessFile(rec, fileGUID, view, seamed), 1) << c.name;

        // The view is shared across cases, so comparing its whole list relies on each run clearing
        // the earlier lines first, as StatusShowsOnlyTheCurrentDocument checks.
        EXPECT_EQ(view.lines, (QStringList{Analyzing, QStringLiteral("The document \"") + path +
                                                          QStringLiteral("\" could not be read.")}))
            << c.name;
        EXPECT_EQ(server.connectionCount(), 0) << c.name;
    }
}

TEST_F(ProcessFileServerTest, MachineWithoutVolumeSerialGivesCodeTwo)
{
    // Without a serial, the run stops after the collecting pause: two pauses, the "cannot be
    // extracted" line, and no connection.
    identity.serial.reset();
    const QString path = document(QStringLiteral("doc.pdf"), "DOC-42", "12");

    EXPECT_EQ(run(path), 2);

    EXPECT_EQ(view.lines,
              (QStringList{Analyzing, FinishedAnalyzing, Collecting,
                           QStringLiteral("The unique ID for this machine cannot be extracted.")}));
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_EQ(services.delays.size(), 2);
}

TEST_F(ProcessFileServerTest, ServerThatClosesWithoutReplyGivesCodeFive)
{
    // The server accepts the connection and resets it without a reply. The run gives code 5,
    // Unreachable follows FinishedCommunicating, and the indicator is off again.
    server.enqueue(ScriptedServer::Script().reset());
    const QString path = document(QStringLiteral("doc.pdf"), "DOC-42", "12_AB-CD");

    EXPECT_EQ(run(path), 5);

    EXPECT_EQ(view.lines.mid(view.lines.size() - 2),
              (QStringList{FinishedCommunicating, Unreachable}));
    EXPECT_FALSE(view.online);
}

TEST_F(ProcessFileServerTest, ServerThatIsNotThereGivesCodeFive)
{
    // The port of a server destroyed at the end of the inner block, so nothing listens there.
    quint16 closedPort = 0;
    {
        ScriptedServer gone;
        closedPort = gone.port();
    }
    // Overrides the fixture's address for this test only; being declared later, it is destroyed
    // first and the fixture's value returns.
    const ScopedEnvironmentVariable gone(
        "KELVARO_PERMISSION_SERVER",
        ("http://127.0.0.1:" + QByteArray::number(closedPort)).constData());
    const QString path = document(QStringLiteral("doc.pdf"), "DOC-42", "12_AB-CD");

    EXPECT_EQ(run(path), 5);
    EXPECT_EQ(view.lines.last(), Unreachable);
}

// A reply body sent over loopback and the code the run must return for it.
struct ReplyCase
{
    const char *name;
    QByteArray body;
    qint32 code;
};

class ProcessFileServerReplyTest : public ProcessFileServerTest,
                                   public ::testing::WithParamInterface<ReplyCase>
{};

TEST_P(ProcessFileServerReplyTest, ReplyBodyGivesItsCode)
{
    server.enqueue(ScriptedServer::reply(httpReply(GetParam().body)));
    const QString path = document(QStringLiteral("doc.pdf"), "DOC-42", "12_AB-CD");

    EXPECT_EQ(run(path), GetParam().code);

    EXPECT_EQ(view.lines.last(), FinishedCommunicating);
    EXPECT_EQ(fileGUID, QStringLiteral("AB-CD"));
}

// "RetVal=6" is only eight characters and gives 15, like a value that is not an integer. A CRLF
// after the value still gives 11, and 42 passes through though no table lists it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessFileServerReplyTest,
    ::testing::Values(ReplyCase{"EightCharacters", "RetVal=6", 15},
                      ReplyCase{"AlreadyUnlocked", "RetVal=13&Message=Already unlocked", 13},
                      ReplyCase{"OutsideTheTable", "RetVal=42&Message=Something new", 42},
                      ReplyCase{"NotAnInteger", "RetVal=OK&Message=Unlocked", 15},
                      ReplyCase{"ValueWithLineBreak", "RetVal=11\r\n", 11}),
    [](const auto &info) { return std::string(info.param.name); });

// A document file whose first read waits until the user-interface thread has run a
// call the read posts to it: it only ends while that thread handles events.
class ReadNeedingEvents : public DocumentFile
{
public:
    ReadNeedingEvents(std::unique_ptr<DocumentFile> file, std::atomic<int> &waitsEnded)
        : m_file(std::move(file))
        , m_waitsEnded(waitsEnded)
    {}
    qint64 read(char *data, qint64 maxSize) override
    {
        // Only the first read of each file waits; later reads and seeks go straight to the wrapped
        // file.
        if (!m_waited) {
            m_waited = true;
            // Shared so the posted call still holds a live gate if the wait times out and read
            // returns before the event loop runs it.
            auto gate = std::make_shared<Gate>();
            PostCall(qApp, [gate] { gate->release(); });
            // Counts only waits that ended within ten seconds, that is, ones where the
            // user-interface thread ran the posted call.
            if (gate->waitFor(std::chrono::seconds(10)))
                ++m_waitsEnded;
        }
        return m_file->read(data, maxSize);
    }
    bool seek(qint64 offset) override { return m_file->seek(offset); }

private:
    std::unique_ptr<DocumentFile> m_file;
    std::atomic<int> &m_waitsEnded;
    bool m_waited = false;
};

// Reading a large document scans it whole: the reads run on a worker while the window's
// events run, and give what they gave on the window's thread.
TEST_F(ProcessFileServerTest, IdentifierReadsLetEventsRun)
{
    const QString path = document(QStringLiteral("guid.pdf"), "DOC-42", "12_AB-CD");
    std::atomic<int> opens = 0;
    std::atomic<int> waitsEnded = 0;
    // Wraps each file that opens; a failed open returns null and is not counted, so opens equals
    // the number of wrapped files.
    DefaultUnlockServices real(client, [&](const QString &name) -> std::unique_ptr<DocumentFile> {
        std::unique_ptr<DocumentFile> file = OpenDocumentFile(name);
        if (!file)
            return nullptr;
        ++opens;
        return std::make_unique<ReadNeedingEvents>(std::move(file), waitsEnded);
    });

    EXPECT_EQ(real.documentID(path), std::optional<QString>(QStringLiteral("DOC-42")));
    // The "12_AB-CD" written into the sample reads back as "QV12_AB-CD".
    EXPECT_EQ(real.serviceID(path), std::optional<QString>(QStringLiteral("QV12_AB-CD")));
    EXPECT_GT(opens, 0);
    // Each opened file's first read saw its posted call run. That could only happen if the reads
    // ran off the thread handling the events.
    EXPECT_EQ(waitsEnded, opens);
}

// The real services with short real pauses, every step logged next to the view's.
class LoggedServices : public DefaultUnlockServices
{
public:
    // Logs into the same list as the view, so service steps and view steps fall into one ordered
    // record.
    LoggedServices(HttpClient &client, QStringList &events)
        : DefaultUnlockServices(client)
        , events(events)
    {}
    QString sendRequest(const QString &request) override
    {
        // Logs only the part from "?", so the loopback address and port do not enter the log that
        // the checks compare.
        events.append(QStringLiteral("send ") + request.mid(request.indexOf(u'?')));
        const QString reply = DefaultUnlockServices::sendRequest(request);
        events.append(QStringLiteral("reply ") + reply);
        return reply;
    }
    void delay(int) override
    {
        events.append(QStringLiteral("delay"));
        // A real pause of 20 ms, whatever length was asked for, so the batch does wait while the
        // test stays short.
        Delay(20);
    }

    QStringList &events;
};

// Replies that take far longer than the pauses: the batch still takes each step after
// the one before has ended, one exchange at a time, while the window's events run.
TEST_F(ProcessFileServerTest, BatchWaitsForEachSlowReplyWhileEventsRun)
{
    const QList<QByteArray> replies = {"RetVal=0&Message=ok", "RetVal=11&Message=not allowed",
                                       "RetVal=13&Message=already"};
    for (const QByteArray &reply : replies) {
        ScriptedServer::Script slow;
        // Each reply waits 400 ms, far longer than the 20 ms pauses and the 25 ms ticker, so
        // several ticks must fall inside every exchange.
        slow.delay(400).send(httpReply(reply));
        server.enqueue(slow);
    }
    const QStringList paths = {document(QStringLiteral("a.pdf"), "DOC-A", "12_G-A"),
                               document(QStringLiteral("b.pdf"), "DOC-B", "12_G-B"),
                               document(QStringLiteral("c.pdf"), "DOC-C", "12_G-C")};
    QStringList events;
    FakeUnlockView loggedView(&events);
    LoggedServices logged(client, events);
    FakeBatchView batchView;
    UnlockBatch batch(batchView, loggedView, logged);
    ASSERT_TRUE(batch.LoadCheckListBox(paths));
    QTimer ticker;
    // Each timer tick is logged, which shows in the record that events ran during a wait.
    QObject::connect(&ticker, &QTimer::timeout, [&] { events.append(QStringLiteral("tick")); });
    ticker.start(25);

    // Returns false for this batch, in which the second reply carries RetVal 11 while the other
    // two carry 0 and 13.
    EXPECT_FALSE(batch.ProcessFiles());
    ticker.stop();

    // With replies 0, 11 and 13, the labels read "2" and "1", and only b.pdf is listed as failed,
    // with message "11" and GUID "G-B".
    EXPECT_EQ(batchView.Label7, QStringLiteral("2"));
    EXPECT_EQ(batchView.Label9, QStringLiteral("1"));
    EXPECT_EQ(batchView.chlFailedFiles.texts(), QStringList{paths.at(1)});
    EXPECT_EQ(batch.FileErrorMessages(), QStringList{QStringLiteral("11")});
    EXPECT_EQ(batch.FileErrorGUIDs(), QStringList{QStringLiteral("G-B")});
    ASSERT_EQ(server.connectionCount(), 3);
    // Connection i carries the GUID of document i, so the requests went out in list order.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(server.request(i).startsWith("GET /?Request=Unlock&GUID=G-" +
                                                 QByteArray(1, char('A' + i)) + " HTTP/1.1"))
            << i;

    // Per document, in this order and never interleaved with the next: the exchange
    // ends before the indicator goes off and the next document begins, and only
    // events (no step of the batch) run while it waits.
    qsizetype at = 0;
    // Each search starts from the previous match, so the steps must appear in this order within
    // one document, and the next document's search starts after this one's last line.
    for (int i = 0; i < 3; ++i) {
        const QString guid = QStringLiteral("G-") + QChar(u'A' + i);
        const qsizetype clear = events.indexOf(QStringLiteral("clear"), at);
        const qsizetype online = events.indexOf(QStringLiteral("online"), clear);
        const qsizetype send =
            events.indexOf(QStringLiteral("send ?Request=Unlock&GUID=") + guid, online);
        const qsizetype reply = events.indexOf(QStringLiteral("reply ") + replies.at(i), send);
        const qsizetype offline = events.indexOf(QStringLiteral("offline"), reply);
        const qsizetype finished =
            events.indexOf(QStringLiteral("line: ") + FinishedCommunicating, offline);
        ASSERT_TRUE(clear >= 0 && online > clear && send > online && reply > send &&
                    offline == reply + 1 && finished == offline + 1)
            << guid.toStdString() << "\n"
            << events.join(u'\n').toStdString();
        // The entries between sending and the reply must be only ticks. Being non-empty proves
        // events ran during the 400 ms wait, and having no other entries proves no batch step ran.
        const QStringList during = events.mid(send + 1, reply - send - 1);
        EXPECT_FALSE(during.isEmpty()) << guid.toStdString();
        EXPECT_EQ(during.count(QStringLiteral("tick")), during.size()) << guid.toStdString();
        at = finished;
    }
    // No "clear" after the last document, so the batch started no fourth run.
    EXPECT_EQ(events.indexOf(QStringLiteral("clear"), at), -1);
}

} // namespace
