/*
 * Parses the catalogue text into entries and answers unlock lookups with the RetVal of the first
 * matching entry. load builds a fresh list and replaces m_entries only when every line parses, so
 * a failed load keeps the earlier catalogue. Both lookups scan entries in file order and skip
 * those of the other kind; with no match they return m_unknownRetVal.
 */
#include "Catalogue.h"

#include "PercentDecoding.h"

#include <QFile>

bool Catalogue::load(const QString &fileName, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = fileName + QLatin1String(": ") + file.errorString();
        return false;
    }
    QList<Entry> entries;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        // Trimming first drops the line ending, and it also lets an indented "#" line count as a
        // comment.
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // simplified turns tabs and runs of spaces into single spaces, so the split yields no
        // empty words.
        const QList<QByteArray> words = line.simplified().split(' ');
        const auto fail = [&](const QString &why) {
            error = QStringLiteral("%1:%2: %3").arg(fileName).arg(lineNumber).arg(why);
            return false;
        };
        Entry entry;
        // The word count decides the kind: "guid G 0" has three words, "doc D * * * 0" has six.
        if (words.first() == "guid" && words.size() == 3) {
            entry.byGuid = true;
        } else if (words.first() == "doc" && words.size() == 6) {
            entry.byGuid = false;
        } else {
            return fail(QStringLiteral("expected \"guid GUID RETVAL\" or "
                                       "\"doc DOCID DISKID USERID HOSTID RETVAL\""));
        }
        bool ok = false;
        entry.retVal = words.last().toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("RetVal is not a number"));
        // Fields are the words between the keyword and the RetVal. "*" is a wildcard only from the
        // second doc field on (i > 1), so a GUID or DocID of "*" is matched literally.
        for (qsizetype i = 1; i + 1 < words.size(); ++i) {
            const bool any = words.at(i) == "*" && !entry.byGuid && i > 1;
            entry.any.append(any);
            entry.fields.append(any ? QByteArray() : PercentDecoded(words.at(i)));
        }
        entries.append(entry);
    }
    m_entries = entries;
    return true;
}

// Compares position by position; callers pass one value for guid entries and four for doc entries,
// matching the fields each kind stores.
bool Catalogue::matches(const Entry &entry, const QList<QByteArray> &values) const
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!entry.any.at(i) && entry.fields.at(i) != values.at(i))
            return false;
    }
    return true;
}

int Catalogue::unlockByGuid(const QByteArray &guid) const
{
    for (const Entry &entry : m_entries) {
        if (entry.byGuid && matches(entry, {guid}))
            return entry.retVal;
    }
    return m_unknownRetVal;
}

int Catalogue::unlockByIdentifiers(const QByteArray &docId, const QByteArray &diskId,
                                   const QByteArray &userId, const QByteArray &hostId) const
{
    for (const Entry &entry : m_entries) {
        if (!entry.byGuid && matches(entry, {docId, diskId, userId, hostId}))
            return entry.retVal;
    }
    return m_unknownRetVal;
}
