#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads one named section out of an ELF64 file (either byte order). Every offset
// and size in the file is checked against the file's length before use, so a
// truncated, damaged or hostile file gives nullopt and never reads out of bounds.
// nullopt also for: no such file, not a regular file, not ELF64, no section of
// that name, a section without bytes in the file (NOBITS), or one larger than
// maxSize bytes.

std::optional<QByteArray> ReadElfSection(const QString &fileName, QByteArrayView sectionName,
                                         qint64 maxSize);

// The same over an image in memory.
std::optional<QByteArray> FindElfSection(QByteArrayView image, QByteArrayView sectionName,
                                         qint64 maxSize);
