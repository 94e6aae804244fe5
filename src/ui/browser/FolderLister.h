#pragma once

#include "docscan/DocumentFilter.h"
#include "ui/browser/DocumentEntry.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QThread;

// Lists a folder's documents off the user-interface thread: the marker tests
// run on worker threads through the same path as the command-line scanner,
// and the sorted result comes back to this object's thread as one piece.
//
// Only the newest listing is ever delivered. Starting another one cancels the
// previous one, and a result that was already on its way is dropped by its
// generation number. Destroying the lister cancels what runs and waits for
// it; the marker test is polled between files, so that wait is short. The
// workers own copies of everything they use and never see the receiver.
class FolderLister : public QObject
{
    Q_OBJECT
public:
    explicit FolderLister(QObject *parent = nullptr);
    ~FolderLister() override;

    // The marker test each listed candidate must pass; called on worker threads.
    void setDocumentTest(DocumentTest test);
    void setJobs(int jobs);

    // Starts listing `dir`, cancelling any listing under way. Returns its generation.
    quint64 start(const QString &dir);
    // Cancels the listing under way; nothing is delivered for it.
    void cancel();
    bool isBusy() const { return FBusy; }
    quint64 generation() const { return FGeneration; }

    // Takes the result that `finished` announced.
    QList<DocumentEntry> takeEntries() { return std::exchange(FEntries, {}); }

signals:
    // The listing of `dir` is done; `readable` is false when the folder could not be read.
    void finished(const QString &dir, bool readable);

private:
    struct Worker
    {
        QThread *thread;
        std::shared_ptr<std::atomic<bool>> cancel;
    };
    void deliver(quint64 generation, const QString &dir,
                 std::optional<QList<DocumentEntry>> entries);
    void reap(QThread *thread);

    DocumentTest FTest = ExistsQVInfoTag;
    int FJobs;
    quint64 FGeneration = 0;
    bool FBusy = false;
    QList<DocumentEntry> FEntries;
    std::vector<Worker> FWorkers;
};
