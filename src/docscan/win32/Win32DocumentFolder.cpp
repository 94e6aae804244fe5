#include "docscan/DocumentFolder.h"

#include <windows.h>

std::optional<QStringList> ListRegularFiles(const QString &dir,
                                            const std::function<bool(const QString &name)> &wanted,
                                            QString *error)
{
    const auto fail = [error](DWORD code) -> std::nullopt_t {
        if (error)
            *error = qt_error_string(static_cast<int>(code));
        return std::nullopt;
    };
    if (dir.isEmpty())
        return fail(ERROR_PATH_NOT_FOUND);
    QString pattern = dir;
    if (!pattern.endsWith(u'\\') && !pattern.endsWith(u'/'))
        pattern += u'\\';
    pattern += u'*';

    WIN32_FIND_DATAW entry;
    const HANDLE find =
        ::FindFirstFileExW(reinterpret_cast<const wchar_t *>(pattern.utf16()), FindExInfoBasic,
                           &entry, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A readable folder always lists "." and "..": no entry at all means no folder.
        return fail(code == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : code);
    }
    QStringList names;
    do {
        // Folders, and links to folders, are no documents; a link to a file is followed when
        // the file is opened.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const QString name = QString::fromWCharArray(entry.cFileName);
        if (wanted(name))
            names.append(name);
    } while (::FindNextFileW(find, &entry));
    const DWORD code = ::GetLastError();
    ::FindClose(find);
    if (code != ERROR_NO_MORE_FILES)
        return fail(code);
    return names;
}
