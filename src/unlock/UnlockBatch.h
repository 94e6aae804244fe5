#pragma once

#include "server/TDocumentRecord.h"

#include <QString>
#include <QStringList>

#include <functional>

class BatchView;
class UnlockServices;
class UnlockView;

// The batch over the checked documents of the confirmation list, the retry of the
// failed ones, and the three parallel lists of the last batch's failures:
// entry k of failedFiles(), FileErrorMessages() and FileErrorGUIDs() belong to
// the same document.
class UnlockBatch
{
public:
    // One document's unlock: its result code, and its GUID through `fileGUID`.
    using ProcessFileFunction =
        std::function<qint32(const TDocumentRecord &docRec, QString &fileGUID)>;

    UnlockBatch(BatchView &view, ProcessFileFunction processFile);
    // Runs ProcessFile with the window's unlock view and the given services.
    UnlockBatch(BatchView &view, UnlockView &unlockView, UnlockServices &services);

    // Fills the confirmation list from the browser's selection, every entry checked.
    // False only when a batch is under way (nothing is changed then).
    bool LoadCheckListBox(const QStringList &selectedFiles);
    // Unlocks every checked entry of the confirmation list; true when none failed.
    bool ProcessFiles();
    // A retry: the confirmation list becomes the checked entries of the failed list.
    // False only when a batch is under way (nothing is changed then).
    bool LoadErrorFilesToCheckListBox();
    // A check box of the failed list changed: Back is offered while one is checked.
    void chlFailedFilesClickCheck();

    const QStringList &SelectedFileList() const { return FSelectedFileList; }
    const QStringList &FileErrorMessages() const { return FFileErrorMessages; }
    const QStringList &FileErrorGUIDs() const { return FFileErrorGUIDs; }
    bool isRunning() const { return FRunning; }

private:
    BatchView &FView;
    ProcessFileFunction FProcessFile;
    QStringList FSelectedFileList;
    QStringList FFileErrorMessages;
    QStringList FFileErrorGUIDs;
    bool FRunning = false;
};
