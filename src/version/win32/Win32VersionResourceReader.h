#pragma once

#include "version/VersionResourceReader.h"

// The version resource as Windows keeps it: GetFileVersionInfoSizeW, GetFileVersionInfoW and
// VerQueryValueW. The running program's own file is the one GetModuleFileNameW names, however
// long its path.
class Win32VersionResourceReader : public VersionResourceReader
{
public:
    std::optional<QByteArray> read(const QString &fileName) const override;
    std::optional<FixedFileInfo> fixedFileInfo(const QByteArray &resource) const override;
    std::optional<QByteArray> translations(const QByteArray &resource) const override;
    std::optional<QString> stringValue(const QByteArray &resource,
                                       const QString &subBlock) const override;
};
