#pragma once

#include <QString>

// The name by which Windows' file-system calls reach path at any length: its extended-length
// form (ExtendedLengthPath), made absolute against the process's current folder. Empty when path
// is empty or the current folder cannot be read. For the calls only: what the user sees stays
// the ordinary path.
QString FileSystemPath(const QString &path);
