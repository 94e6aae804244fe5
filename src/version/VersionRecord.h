#pragma once

#include <QtGlobal>

// Where a program keeps its version record: the ELF section below, filled at build
// time by kelvaro_add_version_record() (cmake/KelvaroVersionRecord.cmake) with the
// record's bytes in the layout VersionResource reads.
inline constexpr char VersionRecordSection[] = ".kelvaro_version";

// The largest record accepted; real ones are well under 4 KiB.
inline constexpr qint64 MaxVersionRecordSize = 64 * 1024;
