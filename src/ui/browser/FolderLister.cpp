#include "ui/browser/FolderLister.h"

#include "docscan/ScanLog.h"
#include "runtime/ExceptionBarrier.h"
#include "runtime/PostCall.h"

#include <QMimeDatabase>
#include <QThread>

#include <algorithm>

namespace {

// What the list shows of a file, looked up on the worker when the file is found: all but its
// type (typeOf).
DocumentEntry entryFor(const DocumentFolder &folder, const QString &path)
{
    const std::optional<DocumentFileFacts> facts = folder.facts(path);
    return DocumentEntry{path, false, facts ? facts->size : 0,
                         facts ? facts->modified : QDateTime(), QString()};
}

// The type of a file, by its name's extension alone; looked up on the lister's own thread, never
// on a worker: the lookup matches regular expressions, and in a MinGW build a thread that has
// matched one crashes when it ends (the matcher's per-thread stack is freed after the thread's
// storage that holds it).
QString typeOf(const DocumentFolder &folder, const QString &path)
{
    return QMimeDatabase()
        .mimeTypeForFile(ReadableFileName(path.mid(folder.fileNameStart(path))),
                         QMimeDatabase::MatchExtension)
        .comment();
}

} // namespace

FolderLister::FolderLister(QObject *parent)
    : QObject(parent)
    , FFolder(std::shared_ptr<const DocumentFolder>(), &PlatformDocumentFolder())
    , FJobs(std::max(1, QThread::idealThreadCount()))
{}

FolderLister::~FolderLister()
{
    for (Worker &w : FWorkers)
        w.cancel->store(true);
    for (Worker &w : FWorkers) {
        w.thread->wait();
        delete w.thread;
    }
}

void FolderLister::setDocumentTest(DocumentTest test)
{
    FTest = std::move(test);
}

void FolderLister::setDocumentFolder(std::shared_ptr<const DocumentFolder> folder)
{
    FFolder = std::move(folder);
}

void FolderLister::setJobs(int jobs)
{
    FJobs = std::max(1, jobs);
}

quint64 FolderLister::start(const QString &dir)
{
    cancel();
    const quint64 generation = ++FGeneration;
    FBusy = true;
    auto cancelFlag = std::make_shared<std::atomic<bool>>(false);
    // Everything is posted to this object's thread, in the order it happens (so the end comes
    // after every document); if the lister is gone by then, Qt drops it.
    QThread *thread = QThread::create([this, generation, dir, cancelFlag, jobs = FJobs,
                                       test = FTest, folder = FFolder] {
        const auto found = [this, generation, &cancelFlag, &folder](const QString &path) {
            if (cancelFlag->load())
                return;
            PostCall(this, [this, generation, folder, entry = entryFor(*folder, path)]() mutable {
                entry.type = typeOf(*folder, entry.path);
                deliverDocument(generation, entry);
            });
        };
        bool readable = false;
        // The thread's one barrier: a listing that throws has failed, and ends as a folder that
        // could not be read.
        if (const std::optional<QString> thrown = FailureThrownBy([&] {
                readable = ListMarkedDocuments(*folder, dir, jobs, cancelFlag.get(), test, found)
                               .has_value();
            })) {
            qCWarning(lcScan).noquote()
                << "the listing of a folder ended by an exception:" << *thrown;
            readable = false;
        }
        if (cancelFlag->load())
            return;
        PostCall(this,
                 [this, generation, dir, readable] { deliverEnd(generation, dir, readable); });
    });
    connect(thread, &QThread::finished, this, [this, thread] { reap(thread); });
    FWorkers.push_back({thread, cancelFlag});
    thread->start();
    return generation;
}

void FolderLister::cancel()
{
    for (Worker &w : FWorkers)
        w.cancel->store(true);
    // A result already posted carries an old generation from now on.
    ++FGeneration;
    FBusy = false;
}

void FolderLister::deliverDocument(quint64 generation, const DocumentEntry &entry)
{
    if (generation == FGeneration)
        emit documentFound(entry);
}

void FolderLister::deliverEnd(quint64 generation, const QString &dir, bool readable)
{
    if (generation != FGeneration)
        return;
    FBusy = false;
    emit finished(dir, readable);
}

void FolderLister::reap(QThread *thread)
{
    const auto it = std::find_if(FWorkers.begin(), FWorkers.end(),
                                 [thread](const Worker &w) { return w.thread == thread; });
    if (it == FWorkers.end())
        return;
    thread->wait();
    delete thread;
    FWorkers.erase(it);
}
