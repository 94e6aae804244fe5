/*
 * Finds the first occurrence of a byte marker in a document by reading it forward in blocks and
 * handing each block to one MarkerMatcher, which carries a partial match from one block into the
 * next. ScanDocument keeps a running count of bytes read, so a match position relative to its
 * block becomes a file offset; ScanFile narrows that offset to 32 bits.
 */
#include "docscan/MarkerScanner.h"

#include "docscan/MarkerMatcher.h"

#include <limits>
#include <memory>
#include <new>

qint64 ScanDocument(const DocumentOpener &open, const QString &FileName,
                    QByteArrayView searchString, qsizetype blockSize,
                    const std::atomic<bool> *cancel)
{
    if (searchString.isEmpty())
        return MarkerAbsent;
    if (blockSize < 1)
        return ScanFailed;
    const std::unique_ptr<DocumentFile> file = open(FileName);
    if (!file)
        return ScanFailed;
    // The nothrow allocation turns a block too large to allocate into ScanFailed instead of an
    // exception.
    const std::unique_ptr<char[]> block(new (std::nothrow) char[static_cast<size_t>(blockSize)]);
    if (!block)
        return ScanFailed;
    MarkerMatcher matcher(searchString);
    qint64 blockStart = 0;
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return ScanFailed;
        const qint64 count = file->read(block.get(), blockSize);
        if (count < 0)
            return ScanFailed;
        if (count == 0)
            return MarkerAbsent;
        qsizetype matchStart = 0;
        // matchStart is negative when the marker began in an earlier block. For example, with
        // blockSize 4 and "ab" at bytes 3 and 4, the second block gives matchStart -1, so the
        // result is 4 + -1 = 3.
        if (matcher.feed(block.get(), static_cast<qsizetype>(count), matchStart))
            return blockStart + matchStart;
        blockStart += count;
    }
}

qint32 ScanFile(const QString &FileName, const QByteArray &searchString)
{
    const qint64 offset = ScanDocument(OpenDocumentFile, FileName, searchString);
    // MarkerAbsent, ScanFailed and any offset beyond qint32's range all give -1.
    if (offset < 0 || offset > std::numeric_limits<qint32>::max())
        return -1;
    return static_cast<qint32>(offset);
}
