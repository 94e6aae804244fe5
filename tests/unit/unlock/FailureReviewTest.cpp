/*
 * Tests the error page that follows a batch unlock, and the failure-message functions behind it. A
 * batch runs over scripted result codes and GUIDs, the first entry of its failed list is selected,
 * and then the review's click and key handlers are driven. Each test checks the fake view's line,
 * panel, hints and popups, the mail body the review keeps, the fake clipboard, and the links
 * handed to the fake desktop. Tests without the fixture call the message table, the Danish and
 * English texts and the mailto encoding directly. The review shares the batch view's failed list,
 * so a selection made there is the one it reads.
 */
#include "unlock/FailureReview.h"
#include "fakes/FakeBatchView.h"
#include "fakes/FakeDesktopServices.h"
#include "fakes/FakeReviewView.h"
#include "i18n/InterfaceLanguage.h"
#include "unlock/FailureMessage.h"
#include "unlock/UnlockBatch.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QUrlQuery>

namespace {

// The scripted result for one path: the code the unlock callback returns and the GUID it writes
// back. A path never inserted reads as a default Outcome, code 0 with an empty GUID.
struct Outcome
{
    qint32 code = 0;
    QString guid;
};

// A batch run over scripted outcomes, then the error page looking at its failures.
class FailureReviewTest : public ::testing::Test
{
protected:
    // Records every outcome before the batch runs, because the callback looks each one up by
    // filename during ProcessFiles. A path given twice keeps only its last outcome in the hash but
    // is still listed twice.
    void runBatch(const QList<std::pair<QString, Outcome>> &documents)
    {
        QStringList paths;
        for (const auto &[path, outcome] : documents) {
            paths.append(path);
            outcomes.insert(path, outcome);
        }
        // The paths are loaded into the batch first and then processed, so the failed list is
        // filled before the selection below is made.
        batch.LoadCheckListBox(paths);
        batch.ProcessFiles();
        // Arrival on the error page: the first failure selected, then the message shown.
        batchView.chlFailedFiles.setCurrentIndex(batchView.chlFailedFiles.count() > 0 ? 0 : -1);
    }

    FakeBatchView batchView;
    QHash<QString, Outcome> outcomes;
    // Takes the place of the real unlock. It looks up rec.Filename exactly as runBatch stored it
    // and writes that entry's GUID into fileGUID before returning its code.
    UnlockBatch batch{batchView, [this](const TDocumentRecord &rec, QString &fileGUID) {
                          fileGUID = outcomes.value(rec.Filename).guid;
                          return outcomes.value(rec.Filename).code;
                      }};
    FakeReviewView view;
    FakeDesktopServices desktop;
    // Declared after view, desktop and batch, so those members are already constructed when the
    // review receives them.
    FailureReview review{view, desktop, batch};

    // Points the review's view at the list the batch view fills, so both work on a single failed
    // list.
    void SetUp() override { view.failed = &batchView.chlFailedFiles; }
};

TEST_F(FailureReviewTest, FailureWithGuidShowsItAndMailsIt)
{
    // Code 6 with GUID AB_CD. The window line appends four spaces and "Document ID: AB_CD", while
    // the mail body uses %0D%0A breaks and "Document GUID:".
    runBatch({{QStringLiteral("/d/a.pdf"), {6, QStringLiteral("AB_CD")}}});

    review.chbShowErrorMsgClick();

    EXPECT_EQ(view.Label5, QStringLiteral("The DRM server was unable to unlock the license for the "
                                          "document    Document ID: AB_CD"));
    EXPECT_EQ(review.ErrorMessage(),
              QStringLiteral("Error message:  [6]  The DRM server was unable to unlock the license "
                             "for the document%0D%0ADocument GUID: AB_CD%0D%0A"));
    EXPECT_TRUE(view.Label5Visible);
    EXPECT_TRUE(view.panelVisible);
}

TEST_F(FailureReviewTest, FailureWithoutGuidShowsTheMessageAlone)
{
    // Code 5 with no GUID: the line carries no ID suffix, and the mail body puts "No document ID
    // found" where the GUID line would be.
    runBatch({{QStringLiteral("/d/a.pdf"), {5, {}}}});

    review.chbShowErrorMsgClick();

    EXPECT_EQ(view.Label5, QStringLiteral("Unable to connect to the DRM server"));
    EXPECT_EQ(review.ErrorMessage(), QStringLiteral("Error message:  [5]  Unable to connect to the "
                                                    "DRM server%0D%0ANo document ID found%0D%0A"));
}

TEST_F(FailureReviewTest, ArrivalShowsTheFirstFailureNotTheFirstDocument)
{
    // ok.pdf returns code 0 and never reaches the failed list, so index 0 is bad.pdf and its code
    // 11 message is shown.
    runBatch({{QStringLiteral("/d/ok.pdf"), {0, QStringLiteral("G-OK")}},
              {QStringLiteral("/d/bad.pdf"), {11, QStringLiteral("G-BAD")}},
              {QStringLiteral("/d/worse.pdf"), {14, {}}}});

    review.chbShowErrorMsgClick();

    EXPECT_EQ(view.Label5, QStringLiteral("Unlock not allowed    Document ID: G-BAD"));
}

struct UnknownCode
{
    qint32 code;
    const char *text;
};

class FailureReviewUnknownCodeTest : public FailureReviewTest,
                                     public ::testing::WithParamInterface<UnknownCode>
{};

TEST_P(FailureReviewUnknownCodeTest, CodeOutsideTheTableIsNamedAsUnknown)
{
    // The expected code is spelled out as text in each parameter, so the qint32 extremes are
    // compared against literal digits such as "-2147483648".
    const QString code = QString::fromLatin1(GetParam().text);
    runBatch({{QStringLiteral("/d/a.pdf"), {GetParam().code, QStringLiteral("G1")}}});

    review.chlFailedFilesClick();

    const QString message = QStringLiteral("Unknown error (code ") + code + QLatin1Char(')');
    EXPECT_EQ(view.Label5, message + QStringLiteral("    Document ID: G1"));
    EXPECT_EQ(review.ErrorMessage(), QStringLiteral("Error message:  [") + code +
                                         QStringLiteral("]  ") + message +
                                         QStringLiteral("%0D%0ADocument GUID: G1%0D%0A"));
}

// Both ends of qint32 are covered. The minimum is written as -2147483647 - 1 so that the
// expression stays an int. The name generator labels the cases Case0 to Case4.
INSTANTIATE_TEST_SUITE_P(Codes, FailureReviewUnknownCodeTest,
                         ::testing::Values(UnknownCode{16, "16"}, UnknownCode{42, "42"},
                                           UnknownCode{-1, "-1"},
                                           UnknownCode{2147483647, "2147483647"},
                                           UnknownCode{-2147483647 - 1, "-2147483648"}),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST(FailureMessage, EveryCodeOfTheTableHasItsOwnMessage)
{
    EXPECT_EQ(MessageForCode(0), QStringLiteral("Unlock of document finished successfully"));
    EXPECT_EQ(MessageForCode(15),
              QStringLiteral("Unlock failed - the DRM server returned an unknown error"));
    // Codes 8 and 9 share one message, and the loop checks that every code from 0 to 15 has an
    // entry in the table.
    EXPECT_EQ(MessageForCode(8), MessageForCode(9));
    for (qint32 code = 0; code <= 15; ++code)
        EXPECT_FALSE(MessageForCode(code).startsWith(QStringLiteral("Unknown error"))) << code;
}

// In Danish the window's line and menu speak Danish; the support mail goes to the publisher in
// its English words.
TEST(FailureMessage, InDanishTheLineIsDanishAndTheMailStaysEnglish)
{
    // The language is installed for the whole process, and this test switches back to English at
    // its end.
    ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::Danish));
    EXPECT_EQ(BuildErrorLine(6, "GUID-B"),
              QString::fromUtf8("DRM-serveren kunne ikke låse licensen til dokumentet op    "
                                "Dokument-id: GUID-B"));
    EXPECT_EQ(BuildErrorLine(6, ""),
              QString::fromUtf8("DRM-serveren kunne ikke låse licensen til dokumentet op"));
    // A code outside the table gets the Danish unknown-error text with its number, here 99.
    EXPECT_EQ(BuildErrorLine(99, ""), "Ukendt fejl (kode 99)");
    // A "%1" in the GUID is the GUID's own.
    EXPECT_EQ(BuildErrorLine(11, "G%1%2"), QString::fromUtf8("Oplåsning er ikke tilladt    "
                                                             "Dokument-id: G%1%2"));
    // With Danish installed, the mail body and the subject still use the English wording.
    EXPECT_EQ(BuildErrorMailBody(6, "GUID-B"),
              "Error message:  [6]  The DRM server was unable to unlock the license for the "
              "document%0D%0ADocument GUID: GUID-B%0D%0A");
    EXPECT_EQ(BuildErrorMailBody(99, ""),
              "Error message:  [99]  Unknown error (code 99)%0D%0ANo document ID found%0D%0A");
    EXPECT_EQ(SupportMailSubject, "Support issue: Kelvaro");
    EXPECT_EQ(MessageForCode(0), "Unlock of document finished successfully");
    EXPECT_EQ(CopyMessageMenuCaption(),
              QString::fromUtf8("&Kopiér fejlmeddelelsen til udklipsholderen"));
    // An empty support address is shown as "(ingen er angivet)" in Danish and as "(none is set)"
    // in English below.
    EXPECT_TRUE(MailNotOpenedMessage("", "mailto:x").contains("(ingen er angivet)"));
    ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::English));
    EXPECT_EQ(BuildErrorLine(6, "GUID-B"),
              "The DRM server was unable to unlock the license for the document    Document ID: "
              "GUID-B");
    EXPECT_EQ(MailNotOpenedMessage("", "mailto:x"),
              "The support mail could not be opened: no mail program could be started.\n\n"
              "Write to the support address:\n(none is set)\n\nThe mail link was:\nmailto:x");
}

// Clearing the selection after a valid one hides the line, but the last mail body is kept. The
// click still counts one more hint.
TEST_F(FailureReviewTest, NoSelectionHidesTheLineAndKeepsTheMailBody)
{
    runBatch({{QStringLiteral("/d/a.pdf"), {6, QStringLiteral("AB_CD")}}});
    review.chlFailedFilesClick();
    const QString body = review.ErrorMessage();
    const int hintsBefore = view.hints;

    batchView.chlFailedFiles.setCurrentIndex(-1);
    review.chlFailedFilesClick();

    EXPECT_FALSE(view.Label5Visible);
    EXPECT_EQ(review.ErrorMessage(), body);
    EXPECT_EQ(view.hints, hintsBefore + 1);
}

// The entry at index 1 was added only to the list view and has no record in the batch. Nothing is
// shown and the body stays empty.
TEST_F(FailureReviewTest, SelectionBeyondTheBatchsListsLooksNothingUp)
{
    runBatch({{QStringLiteral("/d/a.pdf"), {6, QStringLiteral("AB_CD")}}});
    batchView.chlFailedFiles.add(QStringLiteral("/d/not-from-the-batch.pdf"));
    batchView.chlFailedFiles.setCurrentIndex(1);

    review.chlFailedFilesClick();

    EXPECT_FALSE(view.Label5Visible);
    EXPECT_TRUE(review.ErrorMessage().isEmpty());
}

TEST_F(FailureReviewTest, EveryRefreshAndKeyPressShowsTheHint)
{
    runBatch({{QStringLiteral("/d/a.pdf"), {6, {}}}});

    // Each key press counts one hint, and each hint is shown for 5000 ms.
    review.chlFailedFilesKeyDown();
    review.chlFailedFilesKeyDown();

    EXPECT_EQ(view.hints, 2);
    EXPECT_EQ(view.hintText, QStringLiteral("Click on the error message for options"));
    EXPECT_EQ(view.hintMsec, 5000);
    EXPECT_TRUE(view.panelVisible);
}

TEST_F(FailureReviewTest, UncheckedShowBoxHidesThePanelWithoutRefreshing)
{
    runBatch({{QStringLiteral("/d/a.pdf"), {6, {}}}});
    view.panelVisible = true;
    // With the box unchecked, the panel is hidden, the hint count stays at 0, and Label5 keeps
    // "Error message", so the line was never refreshed.
    view.chbShowErrorMsg = false;

    review.chbShowErrorMsgClick();

    EXPECT_FALSE(view.panelVisible);
    EXPECT_EQ(view.hints, 0);
    EXPECT_EQ(view.Label5, QStringLiteral("Error message"));
}

TEST_F(FailureReviewTest, CopyPutsTheShownLineOnTheClipboard)
{
    runBatch({{QStringLiteral("/d/a.pdf"), {6, QStringLiteral("AB_CD")}}});
    review.chlFailedFilesClick();

    review.Copymessagetoclipboard1Click();

    EXPECT_EQ(desktop.clipboard, view.Label5);
    EXPECT_EQ(desktop.clipboardWrites, 1);
}

TEST_F(FailureReviewTest, CopyOfAnEmptyLineLeavesTheClipboardAlone)
{
    desktop.clipboard = QStringLiteral("the user's own text");
    // With an empty line, the user's clipboard text survives and the fake clipboard records no
    // writes.
    view.Label5.clear();

    review.Copymessagetoclipboard1Click();

    EXPECT_EQ(desktop.clipboard, QStringLiteral("the user's own text"));
    EXPECT_EQ(desktop.clipboardWrites, 0);
}

TEST_F(FailureReviewTest, Label5ClickPopsUpTheMenu)
{
    review.Label5Click();
    EXPECT_EQ(view.popups, 1);
}

TEST_F(FailureReviewTest, SupportMailLinkKeepsTheTextsAsWritten)
{
    runBatch({{QStringLiteral("/d/a.pdf"), {6, QStringLiteral("AB_CD")}}});
    review.chlFailedFilesClick();

    // The link is "mailto:" followed by the address, "?subject=" with the subject, and "&body="
    // with the body. The subject's spaces stay raw, and the body's breaks are already %0D%0A.
    const QString link = BuildSupportMailLink(
        view.supportAddress, QStringLiteral("Support issue: Kelvaro"), review.ErrorMessage());
    EXPECT_EQ(link, QStringLiteral("mailto:support@quorvane.example?subject=Support issue: "
                                   "Kelvaro&body=Error message:  [6]  The DRM server was unable to "
                                   "unlock the license for the document%0D%0ADocument GUID: "
                                   "AB_CD%0D%0A"));

    review.Sendmailtosupport1Click();

    // The link goes over as written, owned by the main window.
    EXPECT_EQ(desktop.openedLinks, QStringList{link});
    EXPECT_EQ(desktop.linkOwners, QList<WId>{view.owner});
    // A mail program reads the subject and body with their spaces and line breaks.
    const QUrl url(desktop.openedLinks.first(), QUrl::TolerantMode);
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@quorvane.example"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Support issue: Kelvaro"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("Error message:  [6]  The DRM server was unable to unlock the license "
                             "for the document\r\nDocument GUID: AB_CD\r\n"));
}

TEST_F(FailureReviewTest, MailWithoutAddressHasNoRecipient)
{
    EXPECT_TRUE(review.SendSupportMail(QString(), QStringLiteral("S"), QStringLiteral("B")));

    EXPECT_EQ(desktop.openedLinks, QStringList{QStringLiteral("mailto:?subject=S&body=B")});
}

// Nothing of the link is encoded, decoded or folded on its way to the desktop: the "+" of an
// address, the subject's letters and spaces, the body's percent sequences.
TEST_F(FailureReviewTest, MailLinkReachesTheDesktopExactlyAsWritten)
{
    // A non-ASCII subject, a "+" in the address and percent sequences in the body all reach
    // openedLinks unchanged. The empty openedPaths shows the link went to the desktop as a link,
    // not as a file path.
    const QString subject = QString::fromUtf8("Fejl ved åbning: ø");
    const QString body = QStringLiteral("[6]  a+b%0D%0A%41%7e c");
    EXPECT_TRUE(review.SendSupportMail(QStringLiteral("help+kelvaro@q.example"), subject, body));

    EXPECT_EQ(desktop.openedLinks,
              QStringList{QStringLiteral("mailto:help+kelvaro@q.example?subject=") + subject +
                          QStringLiteral("&body=") + body});
    EXPECT_EQ(desktop.linkOwners, QList<WId>{view.owner});
    EXPECT_TRUE(desktop.openedPaths.isEmpty());
}

// The GUID comes from the document's bytes: it must not end the body or add
// fields (cc, bcc, attach) to the link.
TEST_F(FailureReviewTest, GuidCannotAddFieldsToTheMailLink)
{
    // The GUID's "&", "?" and "#" become %26, %3F and %23, its literal "%0A" becomes %250A, and
    // its CR LF becomes %0D%0A. The parsed link therefore has no fragment, exactly two fields, and
    // a decoded body that ends with the GUID unchanged.
    const QString guid = QStringLiteral("X&cc=evil@example.org?bcc=a#frag%0A\r\nend");
    runBatch({{QStringLiteral("/d/a.pdf"), {6, guid}}});
    review.chlFailedFilesClick();

    EXPECT_EQ(view.Label5, QStringLiteral("The DRM server was unable to unlock the license for the "
                                          "document    Document ID: ") +
                               guid);
    EXPECT_TRUE(review.ErrorMessage().endsWith(QStringLiteral(
        "Document GUID: X%26cc=evil@example.org%3Fbcc=a%23frag%250A%0D%0Aend%0D%0A")));

    review.Sendmailtosupport1Click();

    ASSERT_EQ(desktop.openedLinks.size(), 1);
    const QUrl url(desktop.openedLinks.first(), QUrl::TolerantMode);
    EXPECT_TRUE(url.fragment().isEmpty());
    const QUrlQuery query(url);
    const auto items = query.queryItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].first, QStringLiteral("subject"));
    EXPECT_EQ(items[1].first, QStringLiteral("body"));
    EXPECT_TRUE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                    .endsWith(QStringLiteral("Document GUID: ") + guid + QStringLiteral("\r\n")));
}

TEST_F(FailureReviewTest, AddressCannotAddFieldsToTheMailLink)
{
    // The address's "?" and "&" become %3F and %26, so the query still holds only subject and
    // body.
    EXPECT_TRUE(review.SendSupportMail(QStringLiteral("help@q.example?cc=x@y.example&"),
                                       QStringLiteral("S"), QStringLiteral("B")));

    EXPECT_EQ(
        desktop.openedLinks,
        QStringList{QStringLiteral("mailto:help@q.example%3Fcc=x@y.example%26?subject=S&body=B")});
    EXPECT_EQ(QUrlQuery(QUrl(desktop.openedLinks.first(), QUrl::TolerantMode)).queryItems().size(),
              2);
}

// Without a mail program the desktop cannot take the link: the user is told where to write,
// through the view; a desktop that took it says nothing.
TEST_F(FailureReviewTest, AMailNoProgramTookIsReportedWithTheSupportAddress)
{
    // opens decides whether the fake desktop takes the link. A link that is taken produces no
    // message, and SendSupportMail returns true in all three cases.
    const struct
    {
        bool opens;
        QString address;
        QStringList expected;
    } cases[] = {
        {true, QStringLiteral("help@q.example"), {}},
        {false,
         QStringLiteral("help@q.example"),
         {QStringLiteral("The support mail could not be opened: no mail program could be "
                         "started.\n\nWrite to the support address:\nhelp@q.example\n\n"
                         "The mail link was:\nmailto:help@q.example?subject=S&body=B")}},
        {false,
         QString(),
         {QStringLiteral("The support mail could not be opened: no mail program could be "
                         "started.\n\nWrite to the support address:\n(none is set)\n\n"
                         "The mail link was:\nmailto:?subject=S&body=B")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString() + (c.opens ? " opens" : " fails"));
        // Cleared for each case, so each comparison sees only that case's message.
        view.messages.clear();
        desktop.openSucceeds = c.opens;
        EXPECT_TRUE(review.SendSupportMail(c.address, QStringLiteral("S"), QStringLiteral("B")));
        EXPECT_EQ(view.messages, c.expected);
    }
}

TEST(EncodeMailtoText, EncodesOnlyWhatWouldChangeTheLink)
{
    // Characters that cannot split a mailto link pass through untouched, including the space, "+",
    // "=", "@" and brackets.
    EXPECT_EQ(EncodeMailtoText(QStringLiteral("a b_c-d.e:f[g]@h=i+j")),
              QStringLiteral("a b_c-d.e:f[g]@h=i+j"));
    // Of the printable ASCII characters, only "&", "?", "#" and "%" are encoded.
    EXPECT_EQ(EncodeMailtoText(QStringLiteral("&?#%")), QStringLiteral("%26%3F%23%25"));
    // NUL, tab and DEL become single-byte escapes, and U+0085 becomes its UTF-8 bytes, %C2%85.
    EXPECT_EQ(EncodeMailtoText(QChar(0) + QString::fromUtf16(u"\t\u007f\u0085")),
              QStringLiteral("%00%09%7F%C2%85"));
    // Letters outside ASCII that are not control characters pass through as they are.
    EXPECT_EQ(EncodeMailtoText(QString::fromUtf16(u"Æble")), QString::fromUtf16(u"Æble"));
}

} // namespace
