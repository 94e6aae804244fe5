#pragma once

#include "docscan/DocumentFile.h"

// A document read through a POSIX file descriptor.
class PosixDocumentFile : public DocumentFile
{
public:
    // Takes ownership of fd; reads end at size, the file's size when it was opened.
    PosixDocumentFile(int fd, qint64 size);
    ~PosixDocumentFile() override;

    PosixDocumentFile(const PosixDocumentFile &) = delete;
    PosixDocumentFile &operator=(const PosixDocumentFile &) = delete;

    qint64 read(char *data, qint64 maxSize) override;
    bool seek(qint64 offset) override;

private:
    int m_fd;
    qint64 m_size;
    qint64 m_pos = 0;
};
