/*
 * Lists, describes and renames documents through POSIX calls, carrying every name through
 * DecodePosixFileName and EncodePosixFileName, so names that are not UTF-8 keep their bytes.
 * listFiles streams a folder, skipping hidden entries and keeping only regular files, or links to
 * them, that the caller's filter wants, and it can be cancelled between entries. facts combines
 * stat with statx for the birth time. The remaining functions decode the command line, make paths
 * absolute from the working folder's bytes, and rename without ever replacing a target.
 */
#include "docscan/posix/PosixDocumentFolder.h"

#include "docscan/posix/PosixFileNames.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returning nullopt_t lets an optional-returning caller write "return failure(...)"; the error
// text is only set when one is asked for.
std::nullopt_t failure(int code, QString *error)
{
    if (error)
        *error = qt_error_string(code);
    return std::nullopt;
}

bool isCancelled(const std::atomic<bool> *cancel)
{
    // A relaxed load is enough: only the flag itself is read, no other data depends on it.
    return cancel && cancel->load(std::memory_order_relaxed);
}

QDateTime dateTime(const timespec &time)
{
    // Nanoseconds are cut down to milliseconds: tv_sec 2 with tv_nsec 999999999 gives 2999 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000);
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
    // O_DIRECTORY makes a path that is not a folder fail here with ENOTDIR.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failure(errno, error);
    // On success the stream owns fd and closedir closes it; on failure fd is still ours to close.
    DIR *d = ::fdopendir(fd);
    if (!d) {
        const int code = errno;
        ::close(fd);
        return failure(code, error);
    }
    QStringList names;
    int code = 0;
    for (;;) {
        // Cancellation returns nullopt without setting error, so a caller can tell it from a
        // failure.
        if (isCancelled(cancel)) {
            ::closedir(d);
            return std::nullopt;
        }
        // errno is cleared first so that the value after a nullptr tells an error from the end
        // (0).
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
        // The filter sees the decoded name before any fstatat, so names it rejects cost no extra
        // call.
        if (!wanted(name))
            continue;
        bool regular = entry->d_type == DT_REG;
        // A link, or an entry whose type the file system does not report, is checked with fstatat,
        // which follows links: a link to a regular file is listed, a broken one is not.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            regular = ::fstatat(::dirfd(d), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (regular)
            names.append(name);
    }
    ::closedir(d);
    // A read error discards every name collected so far.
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
    // Fields in order: folder, size, modified, created (filled below), accessed; stat follows
    // links.
    DocumentFileFacts facts{
        S_ISDIR(st.st_mode), qint64(st.st_size), dateTime(st.st_mtim), {}, dateTime(st.st_atim)};
    // The birth time, where the file system keeps one.
    struct statx extended
    {};
    // The mask check is needed because a file system without birth times still succeeds; created
    // then stays an invalid QDateTime.
    if (::statx(AT_FDCWD, bytes.constData(), 0, STATX_BTIME, &extended) == 0 &&
        (extended.stx_mask & STATX_BTIME) != 0)
        facts.created = QDateTime::fromMSecsSinceEpoch(qint64(extended.stx_btime.tv_sec) * 1000 +
                                                       extended.stx_btime.tv_nsec / 1000000);
    return facts;
}

qsizetype PosixDocumentFolder::fileNameStart(QStringView path) const
{
    // With no "/" lastIndexOf gives -1, so the start is 0; "a/b.txt" gives 2.
    return path.lastIndexOf(QLatin1Char('/')) + 1;
}

const DocumentFolder &PlatformDocumentFolder()
{
    // Built once on first use; the language makes that initialisation thread-safe.
    static const PosixDocumentFolder folder;
    return folder;
}

QStringList DocumentArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    // argv[0], the program, is skipped.
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodePosixFileName(argv[i]));
    return arguments;
}

QString AbsoluteDocumentPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    // An absolute path is only cleaned: "/a/./b/../c" becomes "/a/c".
    if (path.startsWith(u'/'))
        return QDir::cleanPath(path);
    // The working folder by its bytes: Qt's own would lose a byte that is not UTF-8.
    char *working = ::getcwd(nullptr, 0);
    // With a null buffer getcwd allocates one, freed below; if it fails, the relative path is only
    // cleaned.
    if (!working)
        return QDir::cleanPath(path);
    const QString base = DecodePosixFileName(working);
    ::free(working);
    // For a working folder "/srv/docs" and path "../in" this gives "/srv/in".
    return QDir::cleanPath(base + u'/' + path);
}

bool RenameDocumentFile(const QString &from, const QString &to)
{
    const QByteArray source = EncodePosixFileName(from);
    const QByteArray target = EncodePosixFileName(to);
    if (source.isEmpty() || target.isEmpty())
        return false;
    // RENAME_NOREPLACE fails with EEXIST when the target exists.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    // Only EINVAL or ENOSYS, the flag or call not supported, lead to the fallback; any other error
    // is final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link cannot replace anything either.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    // If the source cannot be unlinked, the new link is removed so that only the original name
    // remains.
    if (::unlink(source.constData()) != 0) {
        ::unlink(target.constData());
        return false;
    }
    return true;
}

bool QtReachesDocumentPath(const QString &path)
{
    // Qt opens the same file only when its own encoding gives these exact bytes; a name holding
    // escaped bytes differs.
    return QFile::encodeName(path) == EncodePosixFileName(path);
}
