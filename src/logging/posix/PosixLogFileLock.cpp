#include "logging/LogFileLock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

namespace {
// An append waits for the lock at most LockWaitMs. A lock is broken only when its holder has
// ended (QLockFile reads the holder's process from the file and asks whether it still runs):
// a writer the system held up, however long, keeps its lock, and no one writes at the end it is
// writing to. Only a lock file that names no holder (its writer ended between making it and
// writing into it) is broken by its age, after UnnamedStaleMs.
constexpr int LockWaitMs = 1500;
constexpr qint64 UnnamedStaleMs = 10000;

// A lock file beside the log ("<log>.lock"), there while it is held.
class PosixLogFileLock : public LogFileLock
{
public:
    explicit PosixLogFileLock(const QString &logPath)
        : m_path(logPath + QStringLiteral(".lock"))
        , m_lock(m_path)
    {}

    // Takes the lock file, trying again every millisecond or two: QLockFile's own wait sleeps
    // ever longer between tries, so that several writers in a row would run out of time.
    bool take()
    {
        // No staleness by age: QLockFile then breaks a lock only when its holder is gone.
        m_lock.setStaleLockTime(0);
        const QDeadlineTimer deadline(LockWaitMs);
        while (!m_lock.tryLock(0)) {
            if (m_lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
                return false;
            breakIfUnnamedAndOld();
            QThread::usleep(1500);
        }
        return true;
    }

private:
    void breakIfUnnamedAndOld()
    {
        qint64 pid = 0;
        QString host;
        QString application;
        if (m_lock.getLockInfo(&pid, &host, &application))
            return;
        const QFileInfo file(m_path);
        const QDateTime modified = file.lastModified().toUTC();
        if (file.exists() && modified.isValid() &&
            modified.msecsTo(QDateTime::currentDateTimeUtc()) > UnnamedStaleMs)
            m_lock.removeStaleLockFile();
    }

    QString m_path;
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
