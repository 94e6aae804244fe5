#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The documents and machines the reference server knows, and the RetVal each unlock gets.
//
// A text file, one entry a line; "#" starts a comment line, blank lines are skipped:
//     guid <GUID> <RetVal>
//     doc <DocID> <DiskID|*> <UserID|*> <HostID|*> <RetVal>
// Fields are separated by spaces or tabs; "*" matches any DiskID, UserID or HostID; in a field
// "%XX" stands for
// the byte XX (so "%20" for a space, "%25" for "%", "%2A" for a literal "*"). The first entry
// that matches wins. Requests no entry matches get the unknown RetVal (6 unless set).
class Catalogue
{
public:
    // Reads fileName; false with error set (file and line) when it cannot be read or parsed.
    bool load(const QString &fileName, QString &error);

    void setUnknownRetVal(int retVal) { m_unknownRetVal = retVal; }

    int unlockByGuid(const QByteArray &guid) const;
    int unlockByIdentifiers(const QByteArray &docId, const QByteArray &diskId,
                            const QByteArray &userId, const QByteArray &hostId) const;

private:
    struct Entry
    {
        bool byGuid = false;
        QList<QByteArray> fields; // GUID, or DocID DiskID UserID HostID; "*" stored as empty
        QList<bool> any;          // per field: "*"
        int retVal = 0;
    };

    bool matches(const Entry &entry, const QList<QByteArray> &values) const;

    QList<Entry> m_entries;
    int m_unknownRetVal = 6;
};
