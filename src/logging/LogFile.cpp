#include "logging/LogFile.h"

#include "logging/LogFileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace {
// Makes the log's folder and those above it. Writers that start together make them together,
// and Qt's making of the folders on Windows gives up when another writer made one of them between
// its looking and its making: it tries again from what is there, as often as the path has
// folders.
bool makeFolder(const QString &folder)
{
    for (qsizetype tries = folder.count(u'/') + 1; tries > 0; --tries) {
        if (QDir().mkpath(folder))
            return true;
    }
    return false;
}

// The threads of one program write one at a time; the log's lock keeps programs apart.
QMutex &programWriters()
{
    static auto *mutex = new QMutex; // still there while statics go
    return *mutex;
}
} // namespace

LogFile::LogFile(QString filePath, qint64 maxBytes)
    : m_filePath(std::move(filePath))
    , m_maxBytes(qMax<qint64>(maxBytes, 2))
{}

bool LogFile::append(QByteArray line)
{
    return append(QList<QByteArray>{std::move(line)});
}

bool LogFile::append(QList<QByteArray> lines)
{
    for (QByteArray &line : lines) {
        if (line.size() >= m_maxBytes) {
            qsizetype end = qsizetype(m_maxBytes - 1);
            // Back to the first byte of the character the cut would split (continuation bytes
            // are 10xxxxxx).
            while (end > 0 && (uchar(line.at(end)) & 0xC0) == 0x80)
                --end;
            line.truncate(end);
        }
        line += '\n';
    }

    if (!makeFolder(QFileInfo(m_filePath).absolutePath()))
        return false;
    const QMutexLocker programLock(&programWriters());
    const std::unique_ptr<LogFileLock> lock = TakeLogFileLock(m_filePath);
    if (!lock)
        return false;

    // The size as it is now, under the lock: another program may have written since.
    qint64 size = QFileInfo(m_filePath).size();
    bool written = true;
    QFile file(m_filePath);
    for (const QByteArray &line : std::as_const(lines)) {
        if (size > 0 && size + line.size() > m_maxBytes) {
            file.close();
            QFile::remove(olderFilePath());
            // A file that cannot be set aside is begun again, so that it stays bounded.
            if (!QFile::rename(m_filePath, olderFilePath()) && !QFile::resize(m_filePath, 0)) {
                written = false;
                continue;
            }
            size = 0;
        }
        if (!file.isOpen() && !file.open(QIODevice::WriteOnly | QIODevice::Append,
                                         QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            written = false;
            continue;
        }
        if (file.write(line) != line.size())
            written = false;
        // Written through at once: the next rotation reads the size from the file system.
        file.flush();
        size += line.size();
    }
    return written;
}
