/*
 * Opens a document for reading through a POSIX file descriptor and reads it in chunks that stop at
 * its size as it was at opening. OpenPlatformDocument encodes the name to its bytes and opens
 * without blocking. It refuses anything but a regular file, then hands the descriptor to a
 * PosixDocumentFile, which owns it and closes it when destroyed.
 */
#include "docscan/posix/PosixDocumentFile.h"

#include "docscan/ScanLog.h"
#include "docscan/posix/PosixFileNames.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PosixDocumentFile::PosixDocumentFile(int fd, qint64 size)
    : m_fd(fd)
    , m_size(size)
{}

PosixDocumentFile::~PosixDocumentFile()
{
    ::close(m_fd);
}

qint64 PosixDocumentFile::read(char *data, qint64 maxSize)
{
    // The limit is the size fstat gave, even if the file grows later: with size 100, position 90
    // and maxSize 4096, only 10 bytes are asked for. At or past the end this returns 0.
    const qint64 wanted = qMin(maxSize, m_size - m_pos);
    if (wanted <= 0)
        return 0;
    for (;;) {
        // A read cut off by a signal before any byte sets EINTR and is tried again; a short count
        // is returned as it is.
        const ssize_t n = ::read(m_fd, data, static_cast<size_t>(wanted));
        if (n >= 0) {
            // The position is kept here so that the size limit needs no call to the kernel.
            m_pos += n;
            return n;
        }
        if (errno != EINTR) {
            qCWarning(lcScan).noquote()
                << "reading a document failed at byte" << m_pos << "-" << qt_error_string(errno);
            return -1;
        }
    }
}

bool PosixDocumentFile::seek(qint64 offset)
{
    // lseek returns the offset it reached, so a mismatch or -1 fails and leaves m_pos as it was.
    if (::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset))
        return false;
    m_pos = offset;
    return true;
}

std::unique_ptr<DocumentFile> OpenPlatformDocument(const QString &fileName, QString &error)
{
    const QByteArray path = EncodePosixFileName(fileName);
    // An empty encoding means there is no name to open, reported as "no such file".
    if (path.isEmpty()) {
        error = qt_error_string(ENOENT);
        return nullptr;
    }
    // O_NONBLOCK so that opening a FIFO cannot wait for a writer; it is refused just below.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = qt_error_string(errno);
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = qt_error_string(errno);
        ::close(fd);
        return nullptr;
    }
    // A folder is reported with the EISDIR text, any other non-regular file with its own text;
    // every failure path closes fd.
    if (!S_ISREG(st.st_mode)) {
        error =
            S_ISDIR(st.st_mode) ? qt_error_string(EISDIR) : QStringLiteral("Not a regular file");
        ::close(fd);
        return nullptr;
    }
    // O_NONBLOCK is dropped again so that reads of the regular file behave normally; if F_GETFL
    // fails the flag stays.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The scan reads every file from its first byte to its end: ask for generous read-ahead.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<PosixDocumentFile>(fd, qint64(st.st_size));
}
