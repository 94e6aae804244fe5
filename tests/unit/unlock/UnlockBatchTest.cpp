/*
 * Tests UnlockBatch against fake views, with the per-document unlock either scripted by the
 * fixture or done through fake unlock services. The fixture's lambda looks up each document's code
 * and GUID in `outcomes` and appends every record it is handed to `processed`. Most tests fill the
 * fake selected-files check list, call ProcessFiles, then inspect the failed-files list, the two
 * parallel error lists and the labels and counters on the fake view. Retry tests move checked
 * failures back with LoadErrorFilesToCheckListBox before a second run. Re-entrancy and quit tests
 * hook the view's repaint-and-pump callback so they can act in the middle of a batch.
 */
#include "unlock/UnlockBatch.h"
#include "fakes/FakeBatchView.h"
#include "fakes/FakeUnlockServices.h"
#include "fakes/FakeUnlockView.h"
#include "runtime/DeferredQuit.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

// The scripted result for one path. A path with no entry in `outcomes` yields a default Outcome,
// code 0 with an empty GUID, which the batch counts as a success.
struct Outcome
{
    qint32 code = 0;
    QString guid;
};

// The batch with a scripted unlock: each path gives its code and GUID, and every
// record the batch hands over is kept.
class UnlockBatchTest : public ::testing::Test
{
protected:
    // The lambda reads `outcomes` and appends to `processed` through `this` each time it is
    // called, so a test can change `outcomes` between two runs of the same batch. It writes the
    // scripted GUID into `fileGUID` and returns the scripted code as the unlock's result.
    UnlockBatch batch{view, [this](const TDocumentRecord &rec, QString &fileGUID) {
                          processed.append(rec);
                          const Outcome o = outcomes.value(rec.Filename);
                          fileGUID = o.guid;
                          return o.code;
                      }};

    // Gives the file names in the order the batch handed the records over, so tests can check both
    // which documents were processed and in what order.
    QStringList processedNames() const
    {
        QStringList names;
        for (const TDocumentRecord &r : processed)
            names.append(r.Filename);
        return names;
    }

    // Checks that the failed list, FileErrorMessages and FileErrorGUIDs have the same length and
    // that entry k of each belongs to the same document: the message is the decimal code and the
    // GUID is the scripted one. The ASSERTs return only from this helper, not from the calling
    // test.
    void expectParallelListsAgree()
    {
        ASSERT_EQ(batch.FileErrorMessages().size(), view.chlFailedFiles.count());
        ASSERT_EQ(batch.FileErrorGUIDs().size(), view.chlFailedFiles.count());
        for (int k = 0; k < view.chlFailedFiles.count(); ++k) {
            // The failed entry's text is the document path, which is the key into `outcomes`.
            const Outcome o = outcomes.value(view.chlFailedFiles.text(k));
            EXPECT_EQ(batch.FileErrorMessages().at(k), QString::number(o.code)) << k;
            EXPECT_EQ(batch.FileErrorGUIDs().at(k), o.guid) << k;
        }
    }

    FakeBatchView view;
    QHash<QString, Outcome> outcomes;
    QList<TDocumentRecord> processed;
};

// B's directory contains a space, while the status lines checked later show only the file name.
const QString A = QStringLiteral("/docs/A.pdf");
const QString B = QStringLiteral("/docs/sub dir/B.pdf");
const QString C = QStringLiteral("/docs/C.pdf");

// Old entries are replaced rather than appended to, every new entry is checked and the first
// becomes current. An empty list is still accepted, leaving no current entry (-1).
TEST_F(UnlockBatchTest, LoadCheckListBoxChecksEveryEntryAndSelectsTheFirst)
{
    // The stale entry starts out unchecked, so a result with all entries checked can only come
    // from the reload.
    view.chlSelectedFiles.setTexts({QStringLiteral("/old.pdf")}, false);

    EXPECT_TRUE(batch.LoadCheckListBox({A, B, C}));

    EXPECT_EQ(view.chlSelectedFiles.texts(), (QStringList{A, B, C}));
    EXPECT_EQ(view.chlSelectedFiles.checkedTexts(), (QStringList{A, B, C}));
    EXPECT_EQ(view.chlSelectedFiles.currentIndex(), 0);
    EXPECT_EQ(batch.SelectedFileList(), (QStringList{A, B, C}));

    EXPECT_TRUE(batch.LoadCheckListBox({}));
    EXPECT_EQ(view.chlSelectedFiles.count(), 0);
    EXPECT_EQ(view.chlSelectedFiles.currentIndex(), -1);
}

// With no outcomes every document succeeds with code 0. Label11 counts all three entries, the
// unchecked one included. Label7 counts successes, Label9 counts failures, and the view is
// repainted once per processed document.
TEST_F(UnlockBatchTest, UncheckedEntryIsSkippedButCounted)
{
    view.chlSelectedFiles.setTexts({A, B, C}, true);
    view.chlSelectedFiles.setChecked(1, false);

    EXPECT_TRUE(batch.ProcessFiles());

    EXPECT_EQ(view.Label11, QStringLiteral("3"));
    EXPECT_EQ(processedNames(), (QStringList{A, C}));
    // The status line names only the file, not its directory.
    EXPECT_EQ(view.currentDocuments,
              (QStringList{QStringLiteral("Now processing document \"A.pdf\""),
                           QStringLiteral("Now processing document \"C.pdf\"")}));
    EXPECT_EQ(view.Label7, QStringLiteral("2"));
    EXPECT_EQ(view.Label9, QStringLiteral("0"));
    EXPECT_EQ(view.repaints, 2);
    // The unlock gets a fresh record that names the document and nothing else.
    for (const TDocumentRecord &r : processed) {
        EXPECT_TRUE(r.DocID.isEmpty() && r.DiskID.isEmpty() && r.UserID.isEmpty() &&
                    r.HostID.isEmpty() && r.GUID.isEmpty());
    }
}

// C returns 10, which counts as a success even though its GUID is empty, so only B is listed.
// Label3 keeps the last document's status line. The waiting bar is restarted once per run and is
// hidden and stopped when the run ends.
TEST_F(UnlockBatchTest, OnlyTheFailedDocumentIsListedWithItsCodeAndGuid)
{
    outcomes = {{A, {0, QStringLiteral("GA")}}, {B, {6, QStringLiteral("GB")}}, {C, {10, {}}}};
    view.chlSelectedFiles.setTexts({A, B, C}, true);

    EXPECT_FALSE(batch.ProcessFiles());

    EXPECT_EQ(view.chlFailedFiles.texts(), QStringList{B});
    EXPECT_EQ(batch.FileErrorMessages(), QStringList{QStringLiteral("6")});
    EXPECT_EQ(batch.FileErrorGUIDs(), QStringList{QStringLiteral("GB")});
    EXPECT_EQ(view.chlFailedFiles.checkedTexts(), QStringList{B});
    EXPECT_EQ(view.Label7, QStringLiteral("2"));
    EXPECT_EQ(view.Label9, QStringLiteral("1"));
    EXPECT_EQ(view.Label3, QStringLiteral("Now processing document \"C.pdf\""));
    EXPECT_EQ(view.waitingBarRestarts, 1);
    EXPECT_FALSE(view.waitingBarVisible);
    EXPECT_FALSE(view.waitingBarRunning);
}

struct CodeCase
{
    qint32 code;
    bool success;
};

class UnlockBatchCodeTest : public UnlockBatchTest, public ::testing::WithParamInterface<CodeCase>
{};

// For each code the test checks the return value, whether one failed entry appears, the two
// labels, and that the parallel lists agree.
TEST_P(UnlockBatchCodeTest, CountsZeroTenAndThirteenAsSuccess)
{
    outcomes = {{A, {GetParam().code, {}}}};
    view.chlSelectedFiles.setTexts({A}, true);

    EXPECT_EQ(batch.ProcessFiles(), GetParam().success);

    EXPECT_EQ(view.chlFailedFiles.count(), GetParam().success ? 0 : 1);
    EXPECT_EQ(view.Label7, GetParam().success ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(view.Label9, GetParam().success ? QStringLiteral("0") : QStringLiteral("1"));
    expectParallelListsAgree();
}

// Test names may not contain '-', so a negative code is named by its magnitude: -1 gives "Minus1"
// and 2147483647 gives "Code2147483647". The code is widened to qint64 before negating so that
// even the lowest qint32 value would not overflow.
INSTANTIATE_TEST_SUITE_P(Codes, UnlockBatchCodeTest,
                         ::testing::Values(CodeCase{0, true}, CodeCase{10, true},
                                           CodeCase{13, true}, CodeCase{1, false},
                                           CodeCase{5, false}, CodeCase{15, false},
                                           CodeCase{16, false}, CodeCase{-1, false},
                                           CodeCase{2147483647, false}),
                         [](const auto &info) {
                             const qint32 code = info.param.code;
                             return (code < 0 ? std::string("Minus") : std::string("Code")) +
                                    std::to_string(code < 0 ? -qint64(code) : qint64(code));
                         });

// Twelve documents cycle through codes 0, 6, 13, 5, 42, 10. The failing codes 6, 5 and 42 fall at
// i % 6 of 1, 3 and 4, so documents 1, 3, 4, 7, 9 and 10 fail. Document 4 also has i % 4 == 0 and
// so an empty GUID, which must still take its own slot in the GUID list.
TEST_F(UnlockBatchTest, ParallelListsStayInStepOverAMixedBatch)
{
    QStringList paths;
    for (int i = 0; i < 12; ++i) {
        const QString path = QStringLiteral("/docs/%1.pdf").arg(i);
        paths.append(path);
        const qint32 codes[] = {0, 6, 13, 5, 42, 10};
        outcomes.insert(path,
                        {codes[i % 6], i % 4 == 0 ? QString() : QStringLiteral("G%1").arg(i)});
    }
    view.chlSelectedFiles.setTexts(paths, true);

    EXPECT_FALSE(batch.ProcessFiles());

    EXPECT_EQ(view.chlFailedFiles.texts(),
              (QStringList{paths[1], paths[3], paths[4], paths[7], paths[9], paths[10]}));
    expectParallelListsAgree();
}

// The first run fails all three (6, 5, 11). Unchecking B leaves A and C to retry, and both come
// back checked. On the retry A succeeds and C fails again. Label11 counts the new list's two
// entries, and the failed list starts over holding only C.
TEST_F(UnlockBatchTest, RetryRunsTheCheckedFailuresAndStartsTheListsAfresh)
{
    outcomes = {{A, {6, QStringLiteral("GA")}}, {B, {5, {}}}, {C, {11, QStringLiteral("GC")}}};
    view.chlSelectedFiles.setTexts({A, B, C}, true);
    ASSERT_FALSE(batch.ProcessFiles());
    ASSERT_EQ(view.chlFailedFiles.count(), 3);

    view.chlFailedFiles.setChecked(1, false);
    EXPECT_TRUE(batch.LoadErrorFilesToCheckListBox());
    EXPECT_EQ(view.chlSelectedFiles.texts(), (QStringList{A, C}));
    EXPECT_EQ(view.chlSelectedFiles.checkedTexts(), (QStringList{A, C}));

    outcomes[A] = {0, QStringLiteral("GA")};
    processed.clear();
    // `processed` was cleared just before, so processedNames shows only the retry's documents.
    EXPECT_FALSE(batch.ProcessFiles());

    EXPECT_EQ(processedNames(), (QStringList{A, C}));
    EXPECT_EQ(view.Label11, QStringLiteral("2"));
    EXPECT_EQ(view.Label7, QStringLiteral("1"));
    EXPECT_EQ(view.Label9, QStringLiteral("1"));
    EXPECT_EQ(view.chlFailedFiles.texts(), QStringList{C});
    expectParallelListsAgree();
}

// Codes 6 and 14 fail on the first run. Codes 0 and 13 both succeed on the retry, so every error
// list ends empty and the run returns true.
TEST_F(UnlockBatchTest, RetryInWhichEverythingSucceedsReturnsTrue)
{
    outcomes = {{A, {6, {}}}, {B, {14, {}}}};
    view.chlSelectedFiles.setTexts({A, B}, true);
    ASSERT_FALSE(batch.ProcessFiles());

    outcomes = {{A, {0, {}}}, {B, {13, {}}}};
    ASSERT_TRUE(batch.LoadErrorFilesToCheckListBox());
    EXPECT_TRUE(batch.ProcessFiles());

    EXPECT_EQ(view.chlFailedFiles.count(), 0);
    EXPECT_TRUE(batch.FileErrorMessages().isEmpty());
    EXPECT_TRUE(batch.FileErrorGUIDs().isEmpty());
    EXPECT_EQ(view.Label9, QStringLiteral("0"));
}

// Back is visible exactly while at least one failed entry is checked; the third step shows it
// coming back after being hidden.
TEST_F(UnlockBatchTest, BackIsOfferedWhileAFailureIsChecked)
{
    view.chlFailedFiles.setTexts({A, B}, true);

    view.chlFailedFiles.setChecked(0, false);
    batch.chlFailedFilesClickCheck();
    EXPECT_TRUE(view.backVisible);

    view.chlFailedFiles.setChecked(1, false);
    batch.chlFailedFilesClickCheck();
    EXPECT_FALSE(view.backVisible);

    view.chlFailedFiles.setChecked(0, true);
    batch.chlFailedFilesClickCheck();
    EXPECT_TRUE(view.backVisible);
}

// Window events run in the middle of a batch; one that tries to refill the list
// being worked through, or to start a second batch, must change nothing.
TEST_F(UnlockBatchTest, ListsCannotBeReplacedWhileABatchRuns)
{
    // Each nested call returns false and changes nothing: the selected list is still A, B and each
    // document is processed once. The failed list's earlier entry C is replaced by this run's
    // failures A and B.
    outcomes = {{A, {6, {}}}, {B, {6, {}}}};
    view.chlSelectedFiles.setTexts({A, B}, true);
    view.chlFailedFiles.setTexts({C}, true);
    bool nestedLoad = true, nestedRetry = true, nestedBatch = true;
    view.onRepaintAndPump = [&] {
        // These calls run on every repaint, so the single `nestedX` flags show the last attempt's
        // result; an accepted attempt would also show up in the lists.
        nestedLoad = batch.LoadCheckListBox({C});
        nestedRetry = batch.LoadErrorFilesToCheckListBox();
        nestedBatch = batch.ProcessFiles();
        EXPECT_TRUE(batch.isRunning());
    };

    EXPECT_FALSE(batch.ProcessFiles());

    EXPECT_FALSE(nestedLoad);
    EXPECT_FALSE(nestedRetry);
    EXPECT_FALSE(nestedBatch);
    EXPECT_EQ(processedNames(), (QStringList{A, B}));
    EXPECT_EQ(view.chlSelectedFiles.texts(), (QStringList{A, B}));
    EXPECT_EQ(view.chlFailedFiles.texts(), (QStringList{A, B}));
    EXPECT_FALSE(batch.isRunning());

    // With the hook removed, a retry outside a batch is accepted again, so the busy state was
    // released when the batch ended.
    view.onRepaintAndPump = nullptr;
    EXPECT_TRUE(batch.LoadErrorFilesToCheckListBox());
}

// Closing the window pumps a quit into the batch's event handling; the batch
// must still run to its last document and only then let the quit happen.
TEST_F(UnlockBatchTest, QuitAskedForDuringABatchWaitsForItsEnd)
{
    view.chlSelectedFiles.setTexts({A, B, C}, true);
    bool busyThroughout = true;
    view.onRepaintAndPump = [&] {
        // Busy must hold on every pump, not just the first one.
        busyThroughout = busyThroughout && IsBusy();
        // The quit is requested only on pumps that come before the first unlock.
        if (processed.isEmpty())
            RequestQuit();
    };

    EXPECT_TRUE(batch.ProcessFiles());

    EXPECT_TRUE(busyThroughout);
    EXPECT_EQ(processedNames(), (QStringList{A, B, C}));
    EXPECT_FALSE(IsBusy());
}

// The batch over the real unlock: the GUID found in a failed document reaches
// the GUID list.
TEST(UnlockBatchWithProcessFile, FailedDocumentKeepsItsGuid)
{
    FakeBatchView view;
    FakeUnlockView unlockView;
    FakeUnlockServices services;
    services.ServiceIDFor = [](const QString &path) {
        return path == B ? QStringLiteral("QV1_GUID-B") : QString();
    };
    services.ReplyFor = [](const QString &request) {
        return request.contains(QStringLiteral("GUID-B")) ? QStringLiteral("RetVal=11&Message=no")
                                                          : QStringLiteral("RetVal=0&Message=ok");
    };
    // This constructor builds the batch over the unlock view and services instead of a scripted
    // lambda.
    UnlockBatch batch(view, unlockView, services);
    batch.LoadCheckListBox({A, B, C});

    EXPECT_FALSE(batch.ProcessFiles());

    EXPECT_EQ(view.chlFailedFiles.texts(), QStringList{B});
    EXPECT_EQ(batch.FileErrorMessages(), QStringList{QStringLiteral("11")});
    EXPECT_EQ(batch.FileErrorGUIDs(), QStringList{QStringLiteral("GUID-B")});
    EXPECT_EQ(services.requests.size(), 3);
    // The status area keeps the last document's lines.
    EXPECT_EQ(unlockView.lines.first(), QStringLiteral("Analyzing the document...."));
    EXPECT_EQ(unlockView.lines.size(), 6);
}

} // namespace
