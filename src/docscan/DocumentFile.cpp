/*
 * Wraps the platform opener. OpenDocumentFile logs why a document would not open.
 * DocumentOpenError opens again only to learn the reason, dropping any file it gets.
 */
#include "docscan/DocumentFile.h"

#include "docscan/ScanLog.h"

std::unique_ptr<DocumentFile> OpenDocumentFile(const QString &fileName)
{
    QString error;
    std::unique_ptr<DocumentFile> file = OpenPlatformDocument(fileName, error);
    if (!file)
        qCWarning(lcScan).noquote() << DocumentLogName(fileName) << "cannot be opened:" << error;
    return file;
}

QString DocumentOpenError(const QString &fileName)
{
    QString error;
    OpenPlatformDocument(fileName, error);
    return error;
}
