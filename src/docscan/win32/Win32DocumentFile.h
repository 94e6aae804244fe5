#pragma once

#include "docscan/DocumentFile.h"

#include <windows.h>

// A document read through a file handle opened with GENERIC_READ, sharing reading and writing
// with other programs.
class Win32DocumentFile : public DocumentFile
{
public:
    // Takes ownership of file; reads end at size, the file's size when it was opened.
    Win32DocumentFile(HANDLE file, qint64 size);
    ~Win32DocumentFile() override;

    Win32DocumentFile(const Win32DocumentFile &) = delete;
    Win32DocumentFile &operator=(const Win32DocumentFile &) = delete;

    qint64 read(char *data, qint64 maxSize) override;
    bool seek(qint64 offset) override;

private:
    HANDLE m_file;
    qint64 m_size;
    qint64 m_pos = 0;
};
