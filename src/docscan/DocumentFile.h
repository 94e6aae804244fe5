#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// One document opened for reading: read-only, forward, never written. The file is closed when
// the object is destroyed; a failure while closing is not reported, since nothing was written.
class DocumentFile
{
public:
    virtual ~DocumentFile() = default;

    // Reads up to maxSize bytes into data: the count read, 0 at the end of the file, -1 on failure.
    // The end is where the file ended when it was opened: a file that grows while it is read ends
    // there, and one that reports size 0 (as the kernel's endless files do) is empty.
    virtual qint64 read(char *data, qint64 maxSize) = 0;

    // Positions the next read at offset bytes from the start; false on failure.
    virtual bool seek(qint64 offset) = 0;
};

// Opens an existing document for reading; nullptr when it is missing, unreadable or not a
// regular file (a FIFO or a device is never read, so nothing can block or run forever).
using DocumentOpener = std::function<std::unique_ptr<DocumentFile>(const QString &fileName)>;

// The platform's opener: the file opened read-only, so write-protected documents and read-only
// media work, and reading and writing by other programs stay possible.
std::unique_ptr<DocumentFile> OpenDocumentFile(const QString &fileName);

// Why OpenDocumentFile refuses fileName now, in the system's words ("No such file or directory",
// "Is a directory" ...); empty when it opens. For messages after a failed read.
QString DocumentOpenError(const QString &fileName);

// The platform's opener behind both: the file, or nullptr and the reason in error.
std::unique_ptr<DocumentFile> OpenPlatformDocument(const QString &fileName, QString &error);
