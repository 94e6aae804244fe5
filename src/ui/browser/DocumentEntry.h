#pragma once

#include <QDateTime>
#include <QString>

// One row of the document list: what the listing learnt about a file when it
// was listed. The list is not watched, so these values are as of that listing.
struct DocumentEntry
{
    QString path;          // full path, as handed to the marker test
    bool isFolder = false; // a container browsed like a folder; plain files are not
    qint64 size = 0;
    QDateTime modified;
    QString type; // the MIME type's description, e.g. "PDF document"
};
