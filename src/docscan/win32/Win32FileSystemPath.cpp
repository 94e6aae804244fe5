#include "docscan/win32/Win32FileSystemPath.h"

#include "docscan/ExtendedLengthPath.h"

#include <windows.h>

namespace {

// The process's current folder, read into a buffer of the length the call asks for (the folder
// may change in between: then again).
QString currentFolder()
{
    DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    for (int attempt = 0; size != 0 && attempt < 4; ++attempt) {
        QString folder(qsizetype(size), QChar(0));
        const DWORD length =
            ::GetCurrentDirectoryW(size, reinterpret_cast<wchar_t *>(folder.data()));
        if (length == 0)
            return {};
        if (length < size) {
            folder.truncate(qsizetype(length));
            return folder;
        }
        size = length;
    }
    return {};
}

} // namespace

QString FileSystemPath(const QString &path)
{
    // An absolute path needs no current folder.
    const QString extended = ExtendedLengthPath(path, QString());
    if (!extended.isEmpty() || path.isEmpty())
        return extended;
    return ExtendedLengthPath(path, currentFolder());
}
