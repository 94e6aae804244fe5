#include "docscan/posix/PosixDocumentFolder.h"

#include "docscan/posix/PosixFileNames.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

std::nullopt_t failure(int code, QString *error)
{
    if (error)
        *error = qt_error_string(code);
    return std::nullopt;
}

bool isCancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

} // namespace

std::optional<QStringList>
PosixDocumentFolder::listFiles(const QString &dir,
                               const std::function<bool(const QString &name)> &wanted,
                               const std::atomic<bool> *cancel, QString *error) const
{
    const QByteArray path = EncodePosixFileName(dir);
    if (path.isEmpty())
        return failure(ENOENT, error);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failure(errno, error);
    DIR *d = ::fdopendir(fd);
    if (!d) {
        const int code = errno;
        ::close(fd);
        return failure(code, error);
    }
    QStringList names;
    int code = 0;
    for (;;) {
        if (isCancelled(cancel)) {
            ::closedir(d);
            return std::nullopt;
        }
        errno = 0;
        const dirent *entry = ::readdir(d);
        if (!entry) {
            // readdir ends the listing with nullptr both at the end and on an error.
            code = errno;
            break;
        }
        // Hidden files, "." and ".." among them, are not listed.
        if (entry->d_name[0] == '.')
            continue;
        const QString name = DecodePosixFileName(entry->d_name);
        if (!wanted(name))
            continue;
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            regular = ::fstatat(::dirfd(d), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (regular)
            names.append(name);
    }
    ::closedir(d);
    if (code != 0)
        return failure(code, error);
    return names;
}

std::optional<DocumentFileFacts> PosixDocumentFolder::facts(const QString &path) const
{
    const QByteArray bytes = EncodePosixFileName(path);
    struct stat st;
    if (bytes.isEmpty() || ::stat(bytes.constData(), &st) != 0)
        return std::nullopt;
    const qint64 modifiedMs =
        qint64(st.st_mtim.tv_sec) * 1000 + qint64(st.st_mtim.tv_nsec) / 1000000;
    return DocumentFileFacts{S_ISDIR(st.st_mode), qint64(st.st_size),
                             QDateTime::fromMSecsSinceEpoch(modifiedMs)};
}

qsizetype PosixDocumentFolder::fileNameStart(QStringView path) const
{
    return path.lastIndexOf(QLatin1Char('/')) + 1;
}

const DocumentFolder &PlatformDocumentFolder()
{
    static const PosixDocumentFolder folder;
    return folder;
}

QStringList DocumentArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodePosixFileName(argv[i]));
    return arguments;
}
