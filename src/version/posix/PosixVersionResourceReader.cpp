/*
 * Serves the platform reader on Linux: read takes the record from an ELF section of the file, and
 * each query builds a VersionResource over the bytes it is given and asks it. Nothing is kept
 * between calls.
 */
#include "version/posix/PosixVersionResourceReader.h"

#include "version/VersionRecord.h"
#include "version/VersionResource.h"
#include "version/posix/ElfSection.h"

std::optional<QByteArray> PosixVersionResourceReader::read(const QString &fileName) const
{
    // An empty name means the running program's own image.
    const QString path = fileName.isEmpty() ? QStringLiteral("/proc/self/exe") : fileName;
    std::optional<QByteArray> record =
        ReadElfSection(path, VersionRecordSection, MaxVersionRecordSize);
    // An empty section counts as no resource, as the interface requires for a size of 0.
    if (record && record->isEmpty())
        return std::nullopt;
    return record;
}

std::optional<FixedFileInfo>
PosixVersionResourceReader::fixedFileInfo(const QByteArray &resource) const
{
    return VersionResource(resource).fixedFileInfo();
}

std::optional<QByteArray> PosixVersionResourceReader::translations(const QByteArray &resource) const
{
    return VersionResource(resource).queryValue(QStringLiteral("\\VarFileInfo\\Translation"));
}

std::optional<QString> PosixVersionResourceReader::stringValue(const QByteArray &resource,
                                                               const QString &subBlock) const
{
    return VersionResource(resource).queryString(subBlock);
}

std::unique_ptr<VersionResourceReader> CreatePlatformVersionResourceReader()
{
    return std::make_unique<PosixVersionResourceReader>();
}
