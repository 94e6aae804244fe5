/*
 * Runs the unlock over the checked documents of the confirmation list, one at a time through
 * FProcessFile, and keeps the failures of the latest batch. LoadCheckListBox fills the
 * confirmation list. ProcessFiles walks that list and moves each failure into the failed list,
 * together with its result code and GUID. LoadErrorFilesToCheckListBox turns the checked failures
 * into the next confirmation list for a retry. FRunning is held true by RunningFlag for the whole
 * of ProcessFiles, so all three refuse to act while a batch is pumping window events.
 */
#include "unlock/UnlockBatch.h"

#include "docscan/ScanLog.h"
#include "runtime/DeferredQuit.h"
#include "server/PermissionProtocol.h"
#include "unlock/BatchView.h"
#include "unlock/CheckList.h"
#include "unlock/ProcessFile.h"
#include "unlock/UnlockLog.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

void checkAll(CheckList &list)
{
    for (int i = 0; i < list.count(); ++i)
        list.setChecked(i, true);
}

// Resets a flag on every way out of the batch.
class RunningFlag
{
public:
    explicit RunningFlag(bool &flag)
        : FFlag(flag)
    {
        FFlag = true;
    }
    // Runs on a normal return and during stack unwinding alike, so a batch left through an
    // exception from FProcessFile still clears FRunning.
    ~RunningFlag() { FFlag = false; }
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;

private:
    bool &FFlag;
};

} // namespace

UnlockBatch::UnlockBatch(BatchView &view, ProcessFileFunction processFile)
    : FView(view)
    , FProcessFile(std::move(processFile))
{}

// The lambda keeps references to unlockView and services, so both must outlive this UnlockBatch.
UnlockBatch::UnlockBatch(BatchView &view, UnlockView &unlockView, UnlockServices &services)
    : UnlockBatch(view, [&unlockView, &services](const TDocumentRecord &docRec, QString &fileGUID) {
        return ProcessFile(docRec, fileGUID, unlockView, services);
    })
{}

bool UnlockBatch::LoadCheckListBox(const QStringList &selectedFiles)
{
    // The events pumped during a batch must not swap the list under its feet.
    if (FRunning)
        return false;
    FSelectedFileList = selectedFiles;
    CheckList &list = FView.selectedFiles();
    list.clear();
    for (const QString &path : FSelectedFileList)
        list.add(path);
    checkAll(list);
    if (list.count() > 0)
        list.setCurrentIndex(0);
    return true;
}

bool UnlockBatch::ProcessFiles()
{
    if (FRunning)
        return false;
    const RunningFlag running(FRunning);
    // A close requested while documents are processed waits for the batch.
    const BusyScope busy;

    int successCount = 0;
    int failureCount = 0;
    CheckList &selected = FView.selectedFiles();
    CheckList &failed = FView.failedFiles();

    FView.setSuccessCount(QStringLiteral("0"));
    FView.setFailureCount(QStringLiteral("0"));
    FView.setDocumentCount(QString::number(selected.count()));

    // Only this batch's failures are kept, and the three lists are emptied together so they stay
    // the same length.
    failed.clear();
    FFileErrorMessages.clear();
    FFileErrorGUIDs.clear();

    FView.restartWaitingBar();
    FView.setWaitingBarVisible(true);

    // The count is read again on every round: the window's events run in between.
    for (int i = 0; i < selected.count(); ++i) {
        if (!selected.isChecked(i))
            continue;
        TDocumentRecord docRec;
        docRec.Filename = selected.text(i);

        FView.setCurrentDocument(
            QCoreApplication::translate("UnlockBatch", "Now processing document \"%1\"")
                .arg(QFileInfo(docRec.Filename).fileName()));
        FView.repaintAndPump();

        // This starts empty for each document, so a failure whose request named no GUID appends an
        // empty entry and keeps FFileErrorGUIDs in step with the failed list.
        QString fileGUID;
        const qint32 code = FProcessFile(docRec, fileGUID);
        if (IsSuccessCode(code)) {
            FView.setSuccessCount(QString::number(++successCount));
        } else {
            qCWarning(lcUnlock).noquote()
                << DocumentLogName(docRec.Filename) << "was not unlocked: result code" << code;
            FView.setFailureCount(QString::number(++failureCount));
            failed.add(docRec.Filename);
            // The result code is kept as decimal text; for example, 15 becomes "15".
            FFileErrorMessages.append(QString::number(code));
            FFileErrorGUIDs.append(fileGUID);
        }
    }

    // Every failure starts checked, so a retry takes all of them unless the user unticks some.
    checkAll(failed);
    FView.setWaitingBarVisible(false);
    FView.stopWaitingBar();
    // An empty list, or one with nothing checked, counts as success.
    return failureCount == 0;
}

bool UnlockBatch::LoadErrorFilesToCheckListBox()
{
    if (FRunning)
        return false;
    CheckList &selected = FView.selectedFiles();
    const CheckList &failed = FView.failedFiles();
    // FSelectedFileList keeps the browser's selection; only the visible list is replaced.
    selected.clear();
    for (int i = 0; i < failed.count(); ++i) {
        if (failed.isChecked(i))
            selected.add(failed.text(i));
    }
    checkAll(selected);
    return true;
}

void UnlockBatch::chlFailedFilesClickCheck()
{
    FView.setErrorPageButtons(AnyChecked(FView.failedFiles()));
}
