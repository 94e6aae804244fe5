#include "version/VersionRecord.h"

#include "version/posix/ElfSection.h"

std::optional<QByteArray> ReadVersionRecord(const QString &fileName)
{
    return ReadElfSection(fileName, VersionRecordSection, MaxVersionRecordSize);
}

std::optional<QByteArray> ReadOwnVersionRecord()
{
    // The kernel's link opens the image the process runs, whatever became of its path.
    return ReadVersionRecord(QStringLiteral("/proc/self/exe"));
}
