#include "docscan/win32/Win32DocumentFile.h"

#include "docscan/win32/Win32FileSystemPath.h"

Win32DocumentFile::Win32DocumentFile(HANDLE file, qint64 size)
    : m_file(file)
    , m_size(size)
{}

Win32DocumentFile::~Win32DocumentFile()
{
    ::CloseHandle(m_file);
}

qint64 Win32DocumentFile::read(char *data, qint64 maxSize)
{
    // ReadFile takes at most a DWORD at a time.
    const qint64 wanted = qMin(qMin(maxSize, m_size - m_pos), qint64(1) << 30);
    if (wanted <= 0)
        return 0;
    DWORD got = 0;
    if (!::ReadFile(m_file, data, static_cast<DWORD>(wanted), &got, nullptr))
        return -1;
    m_pos += got;
    return got;
}

bool Win32DocumentFile::seek(qint64 offset)
{
    LARGE_INTEGER to;
    to.QuadPart = offset;
    if (offset < 0 || !::SetFilePointerEx(m_file, to, nullptr, FILE_BEGIN))
        return false;
    m_pos = offset;
    return true;
}

std::unique_ptr<DocumentFile> OpenPlatformDocument(const QString &fileName, QString &error)
{
    if (fileName.isEmpty()) {
        error = qt_error_string(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // Reached by its extended-length name, so that a document deep in folders opens too.
    const QString systemPath = FileSystemPath(fileName);
    const auto *name = reinterpret_cast<const wchar_t *>(systemPath.utf16());
    const HANDLE file = ::CreateFileW(
        name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A folder cannot be opened as a file: say that it is one rather than "access denied".
        const DWORD attributes = ::GetFileAttributesW(name);
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        error = qt_error_string(folder ? ERROR_DIRECTORY : code);
        return nullptr;
    }
    // Device names ("CON", "NUL", "COM1") and pipes open too: only disk files are read.
    LARGE_INTEGER size;
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size)) {
        error = QStringLiteral("Not a regular file");
        ::CloseHandle(file);
        return nullptr;
    }
    return std::make_unique<Win32DocumentFile>(file, qint64(size.QuadPart));
}
