#include "logging/LogFileLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace {
// An append waits for the lock at most LockWaitMs.
constexpr DWORD LockWaitMs = 1500;

// A named mutex of the session, named after the log's full path in lower case (the file system
// does not tell case apart), hashed to fit a name's length. It leaves no file behind, and the
// system gives it up for a writer that ends holding it, however it ends; a lock file would have
// to be broken by its age, and a writer the system held up longer than that would then write at
// the end another writer is writing to.
class Win32LogFileLock : public LogFileLock
{
public:
    explicit Win32LogFileLock(HANDLE mutex)
        : m_mutex(mutex)
    {}
    ~Win32LogFileLock() override
    {
        ::ReleaseMutex(m_mutex);
        ::CloseHandle(m_mutex);
    }
    Win32LogFileLock(const Win32LogFileLock &) = delete;
    Win32LogFileLock &operator=(const Win32LogFileLock &) = delete;

private:
    HANDLE m_mutex;
};

QString mutexName(const QString &logPath)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(logPath).absoluteFilePath()).toLower();
    return QStringLiteral("Local\\Kelvaro-log-") +
           QString::fromLatin1(
               QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex());
}
} // namespace

std::unique_ptr<LogFileLock> TakeLogFileLock(const QString &logPath)
{
    const QString name = mutexName(logPath);
    const HANDLE mutex =
        ::CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t *>(name.utf16()));
    if (!mutex)
        return nullptr;
    switch (::WaitForSingleObject(mutex, LockWaitMs)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED: // its holder ended holding it: the log is as that writer left it
        return std::make_unique<Win32LogFileLock>(mutex);
    default:
        ::CloseHandle(mutex);
        return nullptr;
    }
}
