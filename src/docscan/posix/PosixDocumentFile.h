#pragma once

#include "docscan/DocumentFile.h"

// A document read through a POSIX file descriptor.
class PosixDocumentFile : public DocumentFile
{
public:
    // Takes ownership of fd.
    explicit PosixDocumentFile(int fd);
    ~PosixDocumentFile() override;

    PosixDocumentFile(const PosixDocumentFile &) = delete;
    PosixDocumentFile &operator=(const PosixDocumentFile &) = delete;

    qint64 read(char *data, qint64 maxSize) override;
    bool seek(qint64 offset) override;

private:
    int m_fd;
};
