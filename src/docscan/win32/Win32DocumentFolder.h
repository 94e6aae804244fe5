#pragma once

#include "docscan/DocumentFolder.h"

// Folders through FindFirstFileExW and GetFileAttributesExW, which take each path's
// extended-length form (FileSystemPath), so folders at any depth are read. Hidden means the
// hidden attribute; "\", "/" and ":" separate.
class Win32DocumentFolder : public DocumentFolder
{
public:
    std::optional<QStringList> listFiles(const QString &dir,
                                         const std::function<bool(const QString &name)> &wanted,
                                         const std::atomic<bool> *cancel = nullptr,
                                         QString *error = nullptr) const override;
    std::optional<DocumentFileFacts> facts(const QString &path) const override;
    qsizetype fileNameStart(QStringView path) const override;
};
