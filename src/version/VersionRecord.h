#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where a program keeps its version record: the ELF section below, filled at build
// time by kelvaro_add_version_record() (cmake/KelvaroVersionRecord.cmake) with the
// record's bytes in the layout VersionResource reads.
inline constexpr char VersionRecordSection[] = ".kelvaro_version";

// The largest record accepted; real ones are well under 4 KiB.
inline constexpr qint64 MaxVersionRecordSize = 64 * 1024;

// The version record of the file at fileName, or nullopt when the file is missing,
// unreadable, not ELF64, malformed or without a record.
std::optional<QByteArray> ReadVersionRecord(const QString &fileName);

// The running program's own record, read from its file as it was started (also when
// that file has been replaced or removed on disk since).
std::optional<QByteArray> ReadOwnVersionRecord();
