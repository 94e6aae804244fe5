#pragma once

#include "docscan/DocumentFolder.h"
#include "docscan/DocumentIdentifiers.h"

#include <QCollator>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

// The filter that decides which files of a folder are listed as documents; the one code path of
// the document browser, kelvaro-scan and kelvaro-unlock. A test given a cancel flag gives up
// soon after it becomes true, also inside one file (the answer no longer matters then).
using DocumentTest = std::function<bool(const QString &path, const std::atomic<bool> *cancel)>;

// True when the extension of fileName, as folder tells where it starts, is exactly ".pdf".
bool IsListedDocumentName(const QString &fileName,
                          const DocumentFolder &folder = PlatformDocumentFolder());

// The order in which a file manager shows files: by file name in the collation of the current
// locale (English in the C locale), digits compared as numbers ("2" before "10"); the whole path
// breaks ties. Made once, it compares many paths without setting up the collation again.
class DisplayOrder
{
public:
    DisplayOrder();
    bool operator()(const QString &a, const QString &b) const;

private:
    QCollator m_collator;
};

// Sorts paths in DisplayOrder.
void SortForDisplay(QStringList &paths);

// Called with each file that passes its test as soon as the test ends, on the worker thread that
// ran it; several workers may call it at once.
using DocumentFound = std::function<void(const QString &path)>;

// The regular, non-hidden files of dir (as folder lists them) whose names pass
// IsListedDocumentName and that pass test, as absolute paths sorted by SortForDisplay. Only
// regular files (symbolic links followed) are handed to test, so a FIFO or device named x.pdf is
// never opened. The tests run on jobs worker threads (at least one), smallest file first, so that
// a folder's small documents are found before its large ones have been read through; found hears
// of each document as its test ends. std::nullopt when dir cannot be read (error, when given,
// receives the system's reason), or when *cancel becomes true: it is polled inside the folder's
// reading, before each file's size is looked up and between tests, and handed to test, so the
// call returns soon, whatever the size of the folder or of the file under test. Each path keeps
// the file's own name, also one that is not valid in the system's encoding. An exception thrown on
// a worker (by found, say) fails the listing: std::nullopt, with what was thrown in error.
std::optional<QStringList> ListMarkedDocuments(const DocumentFolder &folder, const QString &dir,
                                               int jobs, const std::atomic<bool> *cancel = nullptr,
                                               const DocumentTest &test = ExistsQVInfoTag,
                                               const DocumentFound &found = {},
                                               QString *error = nullptr);

// The same in the platform's folders.
std::optional<QStringList> ListMarkedDocuments(const QString &dir, int jobs,
                                               const std::atomic<bool> *cancel = nullptr,
                                               const DocumentTest &test = ExistsQVInfoTag,
                                               const DocumentFound &found = {},
                                               QString *error = nullptr);
