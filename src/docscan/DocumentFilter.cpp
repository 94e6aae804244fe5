#include "docscan/DocumentFilter.h"

#include "docscan/DocumentFolder.h"

#include <QCollator>
#include <QDir>
#include <QLocale>

#include <algorithm>
#include <system_error>
#include <thread>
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

bool IsListedDocumentName(const QString &fileName)
{
    const QStringView name = fileNameOf(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot) == QLatin1String(".pdf");
}

void SortForDisplay(QStringList &paths)
{
    // The C locale has no collation (and no numeric mode): sort as in English there.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    std::stable_sort(paths.begin(), paths.end(), [&collator](const QString &a, const QString &b) {
        const int byName = collator.compare(fileNameOf(a), fileNameOf(b));
        if (byName != 0)
            return byName < 0;
        const int byPath = collator.compare(a, b);
        if (byPath != 0)
            return byPath < 0;
        return a < b;
    });
}

std::optional<QStringList> ListMarkedDocuments(const QString &dir, int jobs,
                                               const std::atomic<bool> *cancel,
                                               const DocumentTest &test)
{
    if (isCancelled(cancel))
        return std::nullopt;
    const std::optional<QStringList> names = ListRegularFiles(dir, [](const QString &name) {
        return !name.startsWith(QLatin1Char('.')) && IsListedDocumentName(name);
    });
    if (!names)
        return std::nullopt;

    const QDir folder(dir);
    QStringList paths;
    paths.reserve(names->size());
    for (const QString &name : *names)
        paths.append(folder.absoluteFilePath(name));

    // Each worker takes the next untested file until none is left or the run is cancelled.
    std::vector<char> passed(static_cast<size_t>(paths.size()), 0);
    std::atomic<qsizetype> next{0};
    const auto work = [&]() {
        for (;;) {
            if (isCancelled(cancel))
                return;
            const qsizetype i = next.fetch_add(1);
            if (i >= paths.size())
                return;
            bool ok = false;
            try {
                ok = test(paths.at(i));
            } catch (...) {
                // A test that fails in an unexpected way leaves the file unlisted.
            }
            passed[static_cast<size_t>(i)] = ok ? 1 : 0;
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
