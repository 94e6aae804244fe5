#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A log file kept to a bounded size. Once a line would take it past its limit, the file becomes
// "<file>.1" (in place of an older one) and a new file begins, so the two hold at most twice the
// limit together. Every append holds the log's lock (LogFileLock) for the moment of the write,
// so that several programs can write into one log: their lines never mix and one of them
// rotates. Nothing stays open between appends.
class LogFile
{
public:
    LogFile(QString filePath, qint64 maxBytes);

    // Appends one line and its newline; false when it could not be written (the folder cannot be
    // made, no permission, a disk full, the lock not had within a moment). A line longer than the
    // limit is cut to it, at the start of a UTF-8 character, never inside one. Creates the folder
    // and the file when missing, the file readable by its owner only.
    bool append(QByteArray line);

    // Appends the lines in their order under one taking of the lock, rotating between them as
    // append does; false when not all of them could be written.
    bool append(QList<QByteArray> lines);

    QString filePath() const { return m_filePath; }
    QString olderFilePath() const { return m_filePath + QStringLiteral(".1"); }
    qint64 maxBytes() const { return m_maxBytes; }

private:
    QString m_filePath;
    qint64 m_maxBytes;
};
