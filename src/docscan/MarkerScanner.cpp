#include "docscan/MarkerScanner.h"

#include "docscan/MarkerMatcher.h"

#include <limits>
#include <memory>
#include <new>

qint64 ScanDocument(const DocumentOpener &open, const QString &FileName,
                    QByteArrayView searchString, qsizetype blockSize)
{
    if (searchString.isEmpty() || blockSize < 1)
        return -1;
    const std::unique_ptr<DocumentFile> file = open(FileName);
    if (!file)
        return -1;
    const std::unique_ptr<char[]> block(new (std::nothrow) char[static_cast<size_t>(blockSize)]);
    if (!block)
        return -1;
    MarkerMatcher matcher(searchString);
    qint64 blockStart = 0;
    for (;;) {
        const qint64 count = file->read(block.get(), blockSize);
        if (count <= 0)
            return -1; // end of the file before a full match, or a read error
        qsizetype matchStart = 0;
        if (matcher.feed(block.get(), static_cast<qsizetype>(count), matchStart))
            return blockStart + matchStart;
        blockStart += count;
    }
}

qint32 ScanFile(const QString &FileName, const QByteArray &searchString)
{
    const qint64 offset = ScanDocument(OpenDocumentFile, FileName, searchString);
    if (offset > std::numeric_limits<qint32>::max())
        return -1;
    return static_cast<qint32>(offset);
}
