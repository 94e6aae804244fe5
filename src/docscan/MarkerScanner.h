#pragma once

#include "docscan/DocumentFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>

// Bytes read from a document at a time. Results never depend on it; reads of 1 KiB would cost
// about ten times the time in system calls.
inline constexpr qsizetype ScanBlockSize = 64 * 1024;

// The 0-based byte offset of the first occurrence of searchString (compared byte for byte,
// case-sensitively) in the file, or -1 when it is not there, the file cannot be opened or read,
// or the offset does not fit the 32-bit result (a file larger than 2 GiB). The file is read once,
// forward, in blocks, and only until the marker is complete. An empty searchString is never found.
qint32 ScanFile(const QString &FileName, const QByteArray &searchString);

// ScanDocument's results other than an offset.
inline constexpr qint64 MarkerAbsent = -1; // the whole file was read without a full match
inline constexpr qint64 ScanFailed = -2;   // not opened, a read failed, or cancelled

// The scan behind ScanFile with a 64-bit result, over a file opened by open, reading blocks of
// blockSize bytes (at least 1). *cancel is polled before every block: once it is true the scan
// stops with ScanFailed. Used by the identifier read and the filter test, and by tests with small
// blocks and fake files. An empty searchString gives MarkerAbsent.
qint64 ScanDocument(const DocumentOpener &open, const QString &FileName,
                    QByteArrayView searchString, qsizetype blockSize = ScanBlockSize,
                    const std::atomic<bool> *cancel = nullptr);
