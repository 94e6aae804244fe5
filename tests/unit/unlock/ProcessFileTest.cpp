/*
 * Tests ProcessFile and PrepareUnlockRequest with a fake view and fake services that log into one
 * shared list, so each test asserts the exact order of status lines, event pumps, pauses, lookups,
 * indicator changes and the request sent. Fields on the fake services set what each lookup
 * returns, and a test changes one to steer the run: a composite service ID takes the GUID path,
 * any other takes the machine-identifier path, and a missing or empty value ends early with its
 * own code. Parameterised suites map reply bodies to codes and check which texts ReadRetVal
 * accepts.
 */
#include "unlock/ProcessFile.h"
#include "ExpectedStatusLines.h"
#include "fakes/FakeUnlockServices.h"
#include "fakes/FakeUnlockView.h"
#include "server/PermissionProtocol.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using namespace ExpectedStatusLines;

// Contains a space, which shows the path is quoted unchanged in the failure lines.
const QString DocumentPath = QStringLiteral("/home/alice/Documents/Report 2024.pdf");

// The fake view enters each status line into the shared log with this prefix.
QString line(const QString &text)
{
    return QStringLiteral("line: ") + text;
}

class ProcessFileTest : public ::testing::Test
{
protected:
    qint32 run(const QString &path = DocumentPath)
    {
        TDocumentRecord rec;
        rec.Filename = path;
        return ProcessFile(rec, fileGUID, view, services);
    }

    QStringList events;
    FakeUnlockView view{&events};
    FakeUnlockServices services{&events};
    // Starts with leftover text, so each test shows whether ProcessFile replaced or cleared it.
    QString fileGUID = QStringLiteral("left over from the last document");
};

TEST_F(ProcessFileTest, GuidPathTakesThreePausesAndSendsOnlyTheGuid)
{
    // "QV12_AB_CD" gives the GUID "AB_CD": the split is at the first "_" and any later "_" stays
    // in the GUID.
    services.ServiceID = QStringLiteral("QV12_AB_CD");
    services.Reply = QStringLiteral("RetVal=10&Message=done");

    EXPECT_EQ(run(), 10);

    const QString request =
        PermissionServerAddress() + QStringLiteral("/?Request=Unlock&GUID=AB_CD");
    // Each pause follows a pump; the three pauses come before reading the IDs, before the
    // indicator goes on, and before the send.
    const QStringList expected = {
        QStringLiteral("clear"),
        line(Analyzing),
        QStringLiteral("pump"),
        QStringLiteral("delay 1000"),
        QStringLiteral("documentID ") + DocumentPath,
        QStringLiteral("pump"),
        QStringLiteral("serviceID ") + DocumentPath,
        line(FinishedAnalyzing),
        line(Communicating),
        QStringLiteral("pump"),
        QStringLiteral("delay 1000"),
        QStringLiteral("online"),
        QStringLiteral("pump"),
        QStringLiteral("delay 1000"),
        QStringLiteral("send ") + request,
        QStringLiteral("offline"),
        line(FinishedCommunicating),
        QStringLiteral("pump"),
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(fileGUID, QStringLiteral("AB_CD"));
    EXPECT_FALSE(view.online);
}

// The part before the exchange stops at the built request: no line of the exchange, no pause
// for it, nothing sent; an early end gives its code and no request.
TEST_F(ProcessFileTest, PreparationEndsAtTheRequestWithoutTouchingTheServer)
{
    TDocumentRecord rec;
    rec.Filename = DocumentPath;
    // The request starts with leftover text so the test can see it replaced by the built request,
    // and emptied on an early end.
    QString request = QStringLiteral("left over");
    services.ServiceID = QStringLiteral("QV12");

    EXPECT_EQ(PrepareUnlockRequest(rec, fileGUID, request, view, services), std::nullopt);

    EXPECT_EQ(request, PermissionServerAddress() +
                           QStringLiteral("/?Request=Unlock&DocID=DOC-1&DiskID=1234567890&"
                                          "UserID=alice&HostID=desk-7"));
    EXPECT_EQ(view.lines,
              (QStringList{Analyzing, FinishedAnalyzing, Collecting, FinishedCollecting}));
    // Only the analysing and collecting pauses are taken; the two that belong to the exchange are
    // not.
    EXPECT_EQ(services.delays, (QList<int>{1000, 1000}));
    EXPECT_TRUE(services.requests.isEmpty());
    EXPECT_TRUE(fileGUID.isEmpty());

    // An empty disk ID ends preparation with code 2 and empties the request.
    services.DiskID.clear();
    EXPECT_EQ(PrepareUnlockRequest(rec, fileGUID, request, view, services), 2);
    EXPECT_TRUE(request.isEmpty());
    EXPECT_TRUE(services.requests.isEmpty());
}

TEST_F(ProcessFileTest, IdentifierPathTakesFourPausesAndSendsTheMachineIdentifiers)
{
    services.ServiceID = QStringLiteral("QV12");

    EXPECT_EQ(run(), 0);

    const QString request =
        PermissionServerAddress() +
        QStringLiteral("/?Request=Unlock&DocID=DOC-1&DiskID=1234567890&UserID=alice&HostID=desk-7");
    const QStringList expected = {
        QStringLiteral("clear"),
        line(Analyzing),
        QStringLiteral("pump"),
        QStringLiteral("delay 1000"),
        QStringLiteral("documentID ") + DocumentPath,
        QStringLiteral("pump"),
        QStringLiteral("serviceID ") + DocumentPath,
        line(FinishedAnalyzing),
        line(Collecting),
        QStringLiteral("pump"),
        QStringLiteral("delay 1000"),
        QStringLiteral("diskID"),
        QStringLiteral("userID"),
        QStringLiteral("hostID"),
        line(FinishedCollecting),
        line(Communicating),
        QStringLiteral("pump"),
        QStringLiteral("delay 1000"),
        QStringLiteral("online"),
        QStringLiteral("pump"),
        QStringLiteral("delay 1000"),
        QStringLiteral("send ") + request,
        QStringLiteral("offline"),
        line(FinishedCommunicating),
        QStringLiteral("pump"),
    };
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(fileGUID.isEmpty());
}

TEST_F(ProcessFileTest, DocumentWithoutServiceIDTakesTheIdentifierPath)
{
    services.ServiceID = QString();

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(view.lines, (QStringList{Analyzing, FinishedAnalyzing, Collecting, FinishedCollecting,
                                       Communicating, FinishedCommunicating}));
    EXPECT_EQ(services.delays.size(), 4);
    ASSERT_EQ(services.requests.size(), 1);
    EXPECT_TRUE(services.requests.first().contains(QStringLiteral("&DiskID=1234567890&")));
}

// "QV12_" is composite with nothing after the "_": no GUID, yet no machine
// identifiers either, so the identifier form goes out with them empty.
TEST_F(ProcessFileTest, CompositeServiceIDWithoutGuidSendsEmptyMachineIdentifiers)
{
    services.ServiceID = QStringLiteral("QV12_");

    // The run returns 0 because the fake's default reply gives 0.
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(services.requests,
              QStringList{PermissionServerAddress() +
                          QStringLiteral("/?Request=Unlock&DocID=DOC-1&DiskID=&UserID=&HostID=")});
    EXPECT_FALSE(events.contains(QStringLiteral("diskID")));
    EXPECT_FALSE(view.lines.contains(Collecting));
    // Three pauses: the collecting stage and its pause are skipped.
    EXPECT_EQ(services.delays.size(), 3);
    EXPECT_TRUE(fileGUID.isEmpty());
}

// One early end: how the fake is changed, the code and lines expected, the number of pauses, and
// log entries that must be absent to prove the run stopped before those lookups.
struct EarlyEnd
{
    const char *name;
    std::function<void(FakeUnlockServices &)> setUp;
    qint32 code;
    QStringList lines;
    int pauses;
    QStringList notAsked;
};

class ProcessFileEarlyEndTest : public ProcessFileTest,
                                public ::testing::WithParamInterface<EarlyEnd>
{};

// Each expected failure before the request ends with its own line as the last,
// never touches the indicator and never reaches the server.
TEST_P(ProcessFileEarlyEndTest, EndsWithItsLineAndCode)
{
    const EarlyEnd &c = GetParam();
    c.setUp(services);

    EXPECT_EQ(run(), c.code);

    EXPECT_EQ(view.lines, c.lines);
    EXPECT_EQ(services.delays.size(), c.pauses);
    EXPECT_TRUE(services.requests.isEmpty());
    EXPECT_FALSE(events.contains(QStringLiteral("online")));
    EXPECT_FALSE(events.contains(QStringLiteral("offline")));
    for (const QString &call : c.notAsked)
        EXPECT_FALSE(events.contains(call)) << qPrintable(call);
    EXPECT_TRUE(fileGUID.isEmpty());
}

// The expected messages quote DocumentPath inside double quotes exactly as it stands.
const QString NotEncrypted = QStringLiteral(
    "The document \"/home/alice/Documents/Report 2024.pdf\" has not been encrypted by Quorvane "
    "Foundation");
const QString Unreadable =
    QStringLiteral("The document \"/home/alice/Documents/Report 2024.pdf\" could not be read.");
const QString NoDisk = QStringLiteral("The unique ID for this machine cannot be extracted.");
const QString NoUser = QStringLiteral("The current user ID for this machine cannot be extracted.");
const QString NoHost = QStringLiteral("The host ID for this machine cannot be extracted.");

// An empty document ID gives "not encrypted", while an unreadable one (nullopt) gives "could not
// be read"; both give code 1 after one pause. Disk, user and host IDs give 2, 3 and 4 after the
// second pause, and each stops the lookups that follow it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessFileEarlyEndTest,
    ::testing::Values(
        EarlyEnd{"NoDocumentID",
                 [](FakeUnlockServices &s) { s.DocumentID = QString(); },
                 1,
                 {Analyzing, NotEncrypted},
                 1,
                 {QStringLiteral("diskID"), QStringLiteral("serviceID ") + DocumentPath}},
        EarlyEnd{"DocumentIDUnreadable",
                 [](FakeUnlockServices &s) { s.DocumentID.reset(); },
                 1,
                 {Analyzing, Unreadable},
                 1,
                 {QStringLiteral("diskID"), QStringLiteral("serviceID ") + DocumentPath}},
        EarlyEnd{"ServiceIDUnreadable",
                 [](FakeUnlockServices &s) { s.ServiceID.reset(); },
                 1,
                 {Analyzing, Unreadable},
                 1,
                 {QStringLiteral("diskID")}},
        EarlyEnd{"EmptyDiskID",
                 [](FakeUnlockServices &s) { s.DiskID.clear(); },
                 2,
                 {Analyzing, FinishedAnalyzing, Collecting, NoDisk},
                 2,
                 {QStringLiteral("userID"), QStringLiteral("hostID")}},
        EarlyEnd{"EmptyUserID",
                 [](FakeUnlockServices &s) { s.UserID.clear(); },
                 3,
                 {Analyzing, FinishedAnalyzing, Collecting, NoUser},
                 2,
                 {QStringLiteral("hostID")}},
        EarlyEnd{"EmptyHostID",
                 [](FakeUnlockServices &s) { s.HostID.clear(); },
                 4,
                 {Analyzing, FinishedAnalyzing, Collecting, NoHost},
                 2,
                 {}}),
    [](const auto &info) { return std::string(info.param.name); });

struct ReplyCase
{
    const char *name;
    QString reply;
    qint32 code;
};

class ProcessFileReplyTest : public ProcessFileTest, public ::testing::WithParamInterface<ReplyCase>
{};

TEST_P(ProcessFileReplyTest, ReplyGivesItsCode)
{
    services.Reply = GetParam().reply;

    EXPECT_EQ(run(), GetParam().code);

    // A reply, whatever it holds, adds no line of its own.
    EXPECT_EQ(view.lines.last(), FinishedCommunicating);
    EXPECT_FALSE(view.online);
}

// Text with no usable RetVal gives 15. "RetVal=0" has eight characters and gives 15, while the
// nine-character "RetVal=42" gives 42. Negative values pass through, and 2147483648 does not fit a
// qint32, so it gives 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessFileReplyTest,
    ::testing::Values(
        // Eight characters: too short to be read, whatever it says.
        ReplyCase{"EightCharacters", QStringLiteral("RetVal=0"), 15},
        ReplyCase{"NineCharacters", QStringLiteral("RetVal=42"), 42},
        ReplyCase{"AlreadyUnlocked", QStringLiteral("RetVal=13&Message=already"), 13},
        ReplyCase{"OutsideTheTable", QStringLiteral("RetVal=42&Message=new"), 42},
        ReplyCase{"Negative", QStringLiteral("RetVal=-3&Message=x"), -3},
        ReplyCase{"LineBreakAfterValue", QStringLiteral("RetVal=6\r\n"), 6},
        ReplyCase{"NotANumber", QStringLiteral("RetVal=abc&Message=x"), 15},
        ReplyCase{"NumberWithJunk", QStringLiteral("RetVal=12abc&Message=x"), 15},
        ReplyCase{"TooLarge", QStringLiteral("RetVal=2147483648"), 15},
        ReplyCase{"NoRetVal", QStringLiteral("Message=server busy"), 15},
        ReplyCase{"EmptyRetVal", QStringLiteral("RetVal=&Message=x"), 15}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProcessFileTest, NoReplyEndsWithTheUnreachableLineAndIndicatorOff)
{
    // An empty reply gives 5; the indicator goes on once and off once.
    services.Reply = QString();

    EXPECT_EQ(run(), 5);

    ASSERT_GE(view.lines.size(), 2);
    EXPECT_EQ(view.lines.mid(view.lines.size() - 2),
              (QStringList{FinishedCommunicating, Unreachable}));
    EXPECT_FALSE(view.online);
    EXPECT_EQ(events.count(QStringLiteral("online")), 1);
    EXPECT_EQ(events.count(QStringLiteral("offline")), 1);
}

TEST_F(ProcessFileTest, PathWithPercentSignsStandsUnchangedInTheLine)
{
    services.DocumentID = QString();
    const QString path = QStringLiteral("/tmp/100% sure %1 %s %%.pdf");

    EXPECT_EQ(run(path), 1);

    EXPECT_EQ(view.lines.last(),
              QStringLiteral("The document \"/tmp/100% sure %1 %s %%.pdf\" has not been "
                             "encrypted by Quorvane Foundation"));
}

TEST_F(ProcessFileTest, StatusShowsOnlyTheCurrentDocument)
{
    // A line left from an earlier document must be gone when the run starts, so the first line is
    // its own Analyzing.
    view.lines = QStringList{QStringLiteral("a line of the document before")};
    services.DocumentID = QString();

    run();

    EXPECT_EQ(view.lines.first(), Analyzing);
}

// A text given to ReadRetVal and the value expected, or nullopt where the text must be refused.
struct RetValCase
{
    QString text;
    std::optional<qint32> value;
};

class ReadRetValTest : public ::testing::TestWithParam<RetValCase>
{};

TEST_P(ReadRetValTest, ReadsOnlyPlainDecimalIntegers)
{
    EXPECT_EQ(ReadRetVal(GetParam().text), GetParam().value) << qPrintable(GetParam().text);
}

// Surrounding spaces, tabs, CRs and LFs are ignored, a sign and leading zeros are allowed, and the
// value must fit a qint32. The minimum is spelled -2147483647 - 1 because 2147483648 alone does
// not fit an int. Hex, decimals, exponents, inner blanks and doubled signs are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRetValTest,
    ::testing::Values(RetValCase{QStringLiteral("0"), 0}, RetValCase{QStringLiteral("13"), 13},
                      RetValCase{QStringLiteral(" \t13\r\n "), 13},
                      RetValCase{QStringLiteral("+5"), 5}, RetValCase{QStringLiteral("-7"), -7},
                      RetValCase{QStringLiteral("007"), 7},
                      RetValCase{QStringLiteral("00000000000000000000042"), 42},
                      RetValCase{QStringLiteral("2147483647"), 2147483647},
                      RetValCase{QStringLiteral("-2147483648"), -2147483647 - 1},
                      RetValCase{QStringLiteral("2147483648"), std::nullopt},
                      RetValCase{QStringLiteral("-2147483649"), std::nullopt},
                      RetValCase{QStringLiteral("99999999999999999999999"), std::nullopt},
                      RetValCase{QString(), std::nullopt},
                      RetValCase{QStringLiteral(" \r\n"), std::nullopt},
                      RetValCase{QStringLiteral("-"), std::nullopt},
                      RetValCase{QStringLiteral("+-1"), std::nullopt},
                      RetValCase{QStringLiteral("- 1"), std::nullopt},
                      RetValCase{QStringLiteral("1 2"), std::nullopt},
                      RetValCase{QStringLiteral("0x10"), std::nullopt},
                      RetValCase{QStringLiteral("1.0"), std::nullopt},
                      RetValCase{QStringLiteral("1e3"), std::nullopt},
                      // Only the four named blanks are ignored, and only ASCII digits count.
                      RetValCase{QStringLiteral("\v1"), std::nullopt},
                      RetValCase{QString::fromUtf16(u"\u00a01"), std::nullopt},
                      RetValCase{QString::fromUtf16(u"\u0661"), std::nullopt},
                      RetValCase{QString::fromUtf16(u"\uff11"), std::nullopt}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

} // namespace
