/*
 * Reads the file's version record as its VersionRecordSection ELF section, passing
 * MaxVersionRecordSize along.
 */
#include "hostinfo/VersionRecord.h"

#include "hostinfo/ElfSection.h"

std::optional<QByteArray> ReadVersionRecord(const QString &fileName)
{
    return ReadElfSection(fileName, VersionRecordSection, MaxVersionRecordSize);
}
