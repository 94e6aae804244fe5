#pragma once

#include "version/VersionResourceReader.h"

// Linux keeps a program's version resource in the ELF section VersionRecordSection
// (version/VersionRecord.h), in the binary layout VersionResource reads; the running program's
// own file is the image the process runs (/proc/self/exe), also when its path has been
// replaced or removed on disk since it started.
class PosixVersionResourceReader : public VersionResourceReader
{
public:
    std::optional<QByteArray> read(const QString &fileName) const override;
    std::optional<FixedFileInfo> fixedFileInfo(const QByteArray &resource) const override;
    std::optional<QByteArray> translations(const QByteArray &resource) const override;
    std::optional<QString> stringValue(const QByteArray &resource,
                                       const QString &subBlock) const override;
};
