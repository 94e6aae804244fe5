#include "docscan/DocumentFolder.h"

#include <QFile>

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

} // namespace

std::optional<QStringList> ListRegularFiles(const QString &dir,
                                            const std::function<bool(const QString &name)> &wanted,
                                            QString *error)
{
    const QByteArray path = QFile::encodeName(dir);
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
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(d);
        if (!entry)
            break;
        const QByteArray raw(entry->d_name);
        const QString name = QFile::decodeName(raw);
        // A name that is not valid UTF-8 decodes with replacement characters and so would not
        // encode back to the same bytes: such a file could not be opened by its QString name.
        if (QFile::encodeName(name) != raw)
            continue;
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
    // readdir ends the listing with nullptr both at the end and on an error.
    const int code = errno;
    ::closedir(d);
    if (code != 0)
        return failure(code, error);
    return names;
}
