#include "docscan/DocumentFile.h"

std::unique_ptr<DocumentFile> OpenDocumentFile(const QString &fileName)
{
    QString error;
    return OpenPlatformDocument(fileName, error);
}

QString DocumentOpenError(const QString &fileName)
{
    QString error;
    OpenPlatformDocument(fileName, error);
    return error;
}
