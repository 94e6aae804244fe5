#pragma once

#include "docscan/DocumentIdentifiers.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

// The filter that decides which files of a folder are listed as documents; the one code path of
// the document browser and of kelvaro-scan.
using DocumentTest = std::function<bool(const QString &path)>;

// True when the extension of fileName (from the last "." after the last "/") is exactly ".pdf".
bool IsListedDocumentName(const QString &fileName);

// Sorts paths by file name as a file manager shows them: by the collation of the current locale
// (English in the C locale), digits compared as numbers ("2" before "10"); the whole path breaks
// ties.
void SortForDisplay(QStringList &paths);

// The regular, non-hidden files of dir whose names pass IsListedDocumentName and that pass test,
// as absolute paths sorted by SortForDisplay. Hidden means the name begins with ".". Only regular
// files (symbolic links followed) are handed to test, so a FIFO or device named x.pdf is never
// opened. The tests run on jobs worker threads (at least one). std::nullopt when dir cannot be
// read, or when *cancel becomes true: it is polled between files, and the call then returns as
// soon as the files under test are done. Names that are not valid UTF-8 are skipped.
std::optional<QStringList> ListMarkedDocuments(const QString &dir, int jobs,
                                               const std::atomic<bool> *cancel = nullptr,
                                               const DocumentTest &test = ExistsQVInfoTag);
