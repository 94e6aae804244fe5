#include "docscan/DocumentFilter.h"

#include "docscan/ScanLog.h"
#include "runtime/ExceptionBarrier.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

QStringView fileNameOf(const QString &path)
{
    return QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isCancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

} // namespace

bool IsListedDocumentName(const QString &fileName, const DocumentFolder &folder)
{
    return folder.extension(fileName) == QLatin1String(".pdf");
}

DisplayOrder::DisplayOrder()
{
    // The C locale has no collation (and no numeric mode): sort as in English there.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    m_collator = QCollator(locale);
    m_collator.setNumericMode(true);
}

bool DisplayOrder::operator()(const QString &a, const QString &b) const
{
    const int byName = m_collator.compare(fileNameOf(a), fileNameOf(b));
    if (byName != 0)
        return byName < 0;
    const int byPath = m_collator.compare(a, b);
    if (byPath != 0)
        return byPath < 0;
    return a < b;
}

void SortForDisplay(QStringList &paths)
{
    std::stable_sort(paths.begin(), paths.end(), DisplayOrder());
}

std::optional<QStringList> ListMarkedDocuments(const QString &dir, int jobs,
                                               const std::atomic<bool> *cancel,
                                               const DocumentTest &test, const DocumentFound &found,
                                               QString *error)
{
    return ListMarkedDocuments(PlatformDocumentFolder(), dir, jobs, cancel, test, found, error);
}

std::optional<QStringList> ListMarkedDocuments(const DocumentFolder &folder, const QString &dir,
                                               int jobs, const std::atomic<bool> *cancel,
                                               const DocumentTest &test, const DocumentFound &found,
                                               QString *error)
{
    if (isCancelled(cancel))
        return std::nullopt;
    const std::optional<QStringList> names = folder.listFiles(
        dir, [&folder](const QString &name) { return IsListedDocumentName(name, folder); }, cancel,
        error);
    if (!names)
        return std::nullopt;

    // The folder's own name keeps its bytes too, also when it is given relative.
    QString base = AbsoluteDocumentPath(dir);
    if (!base.endsWith(u'/'))
        base += u'/';
    QStringList paths;
    paths.reserve(names->size());
    for (const QString &name : *names)
        paths.append(base + name);

    // Smallest first; a file whose size cannot be read goes last.
    std::vector<std::pair<qint64, qsizetype>> bySize;
    bySize.reserve(static_cast<size_t>(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (isCancelled(cancel))
            return std::nullopt;
        const std::optional<DocumentFileFacts> facts = folder.facts(paths.at(i));
        bySize.emplace_back(facts ? facts->size : std::numeric_limits<qint64>::max(), i);
    }
    std::sort(bySize.begin(), bySize.end());

    // Each worker takes the next untested file until none is left or the run is cancelled.
    std::vector<char> passed(static_cast<size_t>(paths.size()), 0);
    std::atomic<size_t> next{0};
    // Set when a worker ended by an exception (found threw, say): the listing has failed, and
    // the other workers stop.
    std::atomic<bool> failed{false};
    std::mutex failureMutex;
    QString failure; // guarded by failureMutex; the first one
    const auto testFiles = [&]() {
        for (;;) {
            if (isCancelled(cancel) || failed.load())
                return;
            const size_t n = next.fetch_add(1);
            if (n >= bySize.size())
                return;
            const qsizetype i = bySize[n].second;
            bool ok = false;
            try {
                ok = test(paths.at(i), cancel);
            } catch (...) {
                // A test that fails in an unexpected way leaves the file unlisted.
            }
            passed[static_cast<size_t>(i)] = ok ? 1 : 0;
            if (ok && found)
                found(paths.at(i));
        }
    };
    // Each thread's one barrier, around all it runs.
    const auto work = [&]() {
        if (const std::optional<QString> thrown = FailureThrownBy(testFiles)) {
            const std::lock_guard lock(failureMutex);
            if (!failed.exchange(true))
                failure = *thrown;
        }
    };

    const qsizetype threadCount = std::min<qsizetype>(std::max(jobs, 1), paths.size());
    std::vector<std::thread> workers;
    for (qsizetype t = 1; t < threadCount; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error &) {
            break; // fewer threads than asked for: the others share the work
        }
    }
    work();
    for (std::thread &worker : workers)
        worker.join();

    if (failed) {
        qCWarning(lcScan).noquote() << "the listing of a folder ended by an exception:" << failure;
        if (error)
            *error = failure;
        return std::nullopt;
    }
    if (isCancelled(cancel))
        return std::nullopt;
    QStringList marked;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (passed[static_cast<size_t>(i)])
            marked.append(paths.at(i));
    }
    SortForDisplay(marked);
    return marked;
}
