#pragma once

#include <QString>

#include <memory>

// The lock that keeps the programs writing into one log apart for the moment of one append: the
// size read, the rotation and the line. Held for as long as it lives.
class LogFileLock
{
public:
    virtual ~LogFileLock() = default;
};

// Takes the lock of the log at logPath, waiting a moment at most for another writer; nullptr when
// it could not be had. A writer that ended holding it keeps no one out for long.
std::unique_ptr<LogFileLock> TakeLogFileLock(const QString &logPath);
