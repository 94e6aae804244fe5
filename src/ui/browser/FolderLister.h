#pragma once

#include "docscan/DocumentFilter.h"
#include "ui/browser/DocumentEntry.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

class QThread;

// Lists a folder's documents off the user-interface thread: the marker tests
// run on worker threads through the same path as the command-line scanner,
// and each document comes back to this object's thread as its test ends,
// then the end of the listing.
//
// Only the newest listing is ever delivered. Starting another one cancels the
// previous one, and what was already on its way is dropped by its generation
// number. Destroying the lister cancels what runs and waits for it; the cancel
// flag reaches the marker test, which stops within a block of the file it
// reads, so that wait is short and cancelled readers never pile up. The
// workers own copies of everything they use and never see the receiver.
class FolderLister : public QObject
{
    Q_OBJECT
public:
    explicit FolderLister(QObject *parent = nullptr);
    ~FolderLister() override;

    // The marker test each listed candidate must pass; called on worker threads.
    void setDocumentTest(DocumentTest test);
    // The folders listed from here on (the platform's by default); used on worker threads, which
    // share it, so it may outlive this object.
    void setDocumentFolder(std::shared_ptr<const DocumentFolder> folder);
    void setJobs(int jobs);

    // Starts listing `dir`, cancelling any listing under way. Returns its generation.
    quint64 start(const QString &dir);
    // Cancels the listing under way; nothing is delivered for it.
    void cancel();
    bool isBusy() const { return FBusy; }
    quint64 generation() const { return FGeneration; }

signals:
    // A document of the listing under way, in the order the tests end (not display order).
    void documentFound(const DocumentEntry &entry);
    // The listing of `dir` is done: every document was announced. `readable` is false when the
    // folder could not be read.
    void finished(const QString &dir, bool readable);

private:
    struct Worker
    {
        QThread *thread;
        std::shared_ptr<std::atomic<bool>> cancel;
    };
    void deliverDocument(quint64 generation, const DocumentEntry &entry);
    void deliverEnd(quint64 generation, const QString &dir, bool readable);
    void reap(QThread *thread);

    DocumentTest FTest = ExistsQVInfoTag;
    std::shared_ptr<const DocumentFolder> FFolder;
    int FJobs;
    quint64 FGeneration = 0;
    bool FBusy = false;
    std::vector<Worker> FWorkers;
};
