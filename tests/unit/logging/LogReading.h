#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// The whole of a log file; empty when there is none.
inline QByteArray ReadLog(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Its lines, without the newline that ends each.
inline QList<QByteArray> LogLines(const QString &path)
{
    QList<QByteArray> lines = ReadLog(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
