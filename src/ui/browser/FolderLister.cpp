#include "ui/browser/FolderLister.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QThread>

#include <algorithm>

namespace {

std::optional<QList<DocumentEntry>>
listFolder(const QString &dir, int jobs, const std::atomic<bool> &cancel, const DocumentTest &test)
{
    const std::optional<QStringList> paths = ListMarkedDocuments(dir, jobs, &cancel, test);
    if (!paths)
        return std::nullopt;
    const QMimeDatabase mime;
    QList<DocumentEntry> entries;
    entries.reserve(paths->size());
    for (const QString &path : *paths) {
        if (cancel.load(std::memory_order_relaxed))
            return std::nullopt;
        const QFileInfo info(path);
        entries.append(
            DocumentEntry{path, false, info.size(), info.lastModified(),
                          mime.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment()});
    }
    return entries;
}

} // namespace

FolderLister::FolderLister(QObject *parent)
    : QObject(parent)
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
    QThread *thread =
        QThread::create([this, generation, dir, cancelFlag, jobs = FJobs, test = FTest] {
            std::optional<QList<DocumentEntry>> entries = listFolder(dir, jobs, *cancelFlag, test);
            if (cancelFlag->load())
                return;
            // Posted to this object's thread; if the lister is gone by then, Qt drops it.
            QMetaObject::invokeMethod(
                this,
                [this, generation, dir, entries = std::move(entries)]() mutable {
                    deliver(generation, dir, std::move(entries));
                },
                Qt::QueuedConnection);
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

void FolderLister::deliver(quint64 generation, const QString &dir,
                           std::optional<QList<DocumentEntry>> entries)
{
    if (generation != FGeneration)
        return;
    FBusy = false;
    const bool readable = entries.has_value();
    FEntries = readable ? std::move(*entries) : QList<DocumentEntry>{};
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
