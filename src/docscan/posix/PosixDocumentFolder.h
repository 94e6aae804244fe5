#pragma once

#include "docscan/DocumentFolder.h"

// Folders through POSIX directory streams and stat. Hidden means the name begins with "."; the
// one separator is "/".
class PosixDocumentFolder : public DocumentFolder
{
public:
    std::optional<QStringList> listFiles(const QString &dir,
                                         const std::function<bool(const QString &name)> &wanted,
                                         const std::atomic<bool> *cancel = nullptr,
                                         QString *error = nullptr) const override;
    std::optional<DocumentFileFacts> facts(const QString &path) const override;
    qsizetype fileNameStart(QStringView path) const override;
};
