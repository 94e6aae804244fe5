#include "docscan/posix/PosixDocumentFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PosixDocumentFile::PosixDocumentFile(int fd)
    : m_fd(fd)
{}

PosixDocumentFile::~PosixDocumentFile()
{
    ::close(m_fd);
}

qint64 PosixDocumentFile::read(char *data, qint64 maxSize)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, data, static_cast<size_t>(maxSize));
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -1;
    }
}

bool PosixDocumentFile::seek(qint64 offset)
{
    return ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

std::unique_ptr<DocumentFile> OpenDocumentFile(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    if (path.isEmpty())
        return nullptr;
    // O_NONBLOCK so that opening a FIFO cannot wait for a writer; it is refused just below.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The scan reads every file from its first byte to its end: ask for generous read-ahead.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<PosixDocumentFile>(fd);
}
