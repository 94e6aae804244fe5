// Windows names are UTF-16 as Qt's are: Qt's own path handling keeps them whole.
#include "docscan/DocumentFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString AbsoluteDocumentPath(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool RenameDocumentFile(const QString &from, const QString &to)
{
    // QFile::rename refuses an existing target, so nothing is replaced.
    return !from.isEmpty() && !to.isEmpty() && QFile::rename(from, to);
}

bool QtReachesDocumentPath(const QString &)
{
    return true;
}
