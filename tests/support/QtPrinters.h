#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages: GoogleTest would print a QString as its UTF-16 code units.
// Found by argument-dependent lookup, so including this header is enough.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{';
    for (const QString &text : list) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}
