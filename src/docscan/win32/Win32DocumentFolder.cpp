#include "docscan/win32/Win32DocumentFolder.h"

#include "docscan/win32/Win32FileSystemPath.h"

#include <QCoreApplication>

#include <windows.h>

namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

} // namespace

std::optional<QStringList>
Win32DocumentFolder::listFiles(const QString &dir,
                               const std::function<bool(const QString &name)> &wanted,
                               const std::atomic<bool> *cancel, QString *error) const
{
    const auto fail = [error](DWORD code) -> std::nullopt_t {
        if (error)
            *error = qt_error_string(static_cast<int>(code));
        return std::nullopt;
    };
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    if (dir.isEmpty())
        return fail(ERROR_PATH_NOT_FOUND);
    // The extended-length name reaches a folder at any depth; it ends in "\\" only at a root.
    QString pattern = FileSystemPath(dir);
    if (!pattern.endsWith(u'\\'))
        pattern += u'\\';
    pattern += u'*';

    if (cancelled())
        return std::nullopt;
    WIN32_FIND_DATAW entry;
    const HANDLE find =
        ::FindFirstFileExW(wide(pattern), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                           FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A readable folder always lists "." and "..": no entry at all means no folder.
        return fail(code == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : code);
    }
    QStringList names;
    do {
        // Folders, and links to folders, are no documents; a link to a file is followed when
        // the file is opened. Hidden files are not listed.
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN))
            continue;
        const QString name = QString::fromWCharArray(entry.cFileName);
        if (wanted(name))
            names.append(name);
        if (cancelled()) {
            ::FindClose(find);
            return std::nullopt;
        }
    } while (::FindNextFileW(find, &entry));
    const DWORD code = ::GetLastError();
    ::FindClose(find);
    if (code != ERROR_NO_MORE_FILES)
        return fail(code);
    return names;
}

std::optional<DocumentFileFacts> Win32DocumentFolder::facts(const QString &path) const
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.isEmpty() ||
        !::GetFileAttributesExW(wide(FileSystemPath(path)), GetFileExInfoStandard, &data))
        return std::nullopt;
    // FILETIME counts 100 ns from 1601-01-01; the Unix epoch is 11644473600 s later.
    const auto dateTime = [](const FILETIME &time) {
        const qint64 ticks = (qint64(time.dwHighDateTime) << 32) | qint64(time.dwLowDateTime);
        return QDateTime::fromMSecsSinceEpoch(ticks / 10000 - Q_INT64_C(11644473600000));
    };
    return DocumentFileFacts{(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                             (qint64(data.nFileSizeHigh) << 32) | qint64(data.nFileSizeLow),
                             dateTime(data.ftLastWriteTime), dateTime(data.ftCreationTime),
                             dateTime(data.ftLastAccessTime)};
}

qsizetype Win32DocumentFolder::fileNameStart(QStringView path) const
{
    qsizetype start = 0;
    for (const QChar separator : {u'\\', u'/', u':'})
        start = std::max(start, path.lastIndexOf(separator) + 1);
    return start;
}

const DocumentFolder &PlatformDocumentFolder()
{
    static const Win32DocumentFolder folder;
    return folder;
}

QStringList DocumentArguments(int, const char *const *)
{
    // The command line as the system keeps it, in UTF-16: argv holds it in the ANSI code page.
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return arguments;
}
