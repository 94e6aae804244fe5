#include "logging/LogFileLock.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QThread>

namespace {
// Writers hold the lock only to write one line: one that holds it longer has hung (or died), and
// its lock is broken after StaleLockMs. An append waits for the lock at most LockWaitMs.
constexpr int StaleLockMs = 1000;
constexpr int LockWaitMs = 1500;

// A lock file beside the log ("<log>.lock"), there while it is held.
class PosixLogFileLock : public LogFileLock
{
public:
    explicit PosixLogFileLock(const QString &logPath)
        : m_lock(logPath + QStringLiteral(".lock"))
    {}

    // Takes the lock file, trying again every millisecond or two: QLockFile's own wait sleeps
    // ever longer between tries, so that several writers in a row would run out of time.
    bool take()
    {
        m_lock.setStaleLockTime(StaleLockMs);
        const QDeadlineTimer deadline(LockWaitMs);
        while (!m_lock.tryLock(0)) {
            if (m_lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
                return false;
            QThread::usleep(1500);
        }
        return true;
    }

private:
    QLockFile m_lock;
};
} // namespace

std::unique_ptr<LogFileLock> TakeLogFileLock(const QString &logPath)
{
    auto lock = std::make_unique<PosixLogFileLock>(logPath);
    if (!lock->take())
        return nullptr;
    return lock;
}
