#pragma once

#include <QString>

// The working record of one document. An empty string means the value is absent.
struct TDocumentRecord
{
    QString Filename;
    QString DocID;
    QString DiskID;
    QString UserID;
    QString HostID;
    QString GUID;
};
