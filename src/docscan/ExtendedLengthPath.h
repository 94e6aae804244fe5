#pragma once

#include <QString>

// The extended-length form of a Windows path: "\\?\C:\dir\file" for a drive's path,
// "\\?\UNC\server\share\dir\file" for a network share's. Windows' file-system calls take paths of
// any length (up to about 32767 characters) in this form, but resolve nothing in it: neither "/"
// nor "." and ".." parts, nor a relative path. So the path is made absolute against
// currentFolder (the process's current folder, itself absolute) and normalised first, as Windows
// normalises an ordinary path:
// - "/" separates as "\" does, and runs of separators count as one;
// - "." parts go, ".." takes the part before it away but never climbs above the drive's root or
//   the share;
// - separators at the end go, and so do dots and blanks at the end of the last part;
// - "C:dir" is relative to currentFolder when that is on drive C:, else to C:'s root; "\dir" is
//   relative to currentFolder's root.
// The old device names that Windows reads in any folder of a drive ("NUL", "C:\dir\con.pdf")
// give the device's name, "\\.\NUL". A path that has the prefix already is the system's exact
// name and stays as it is, and so does a device's ("\\.\"). Empty when path is empty, or relative
// while currentFolder is not absolute. Portable code, so that its rules are tested on every
// platform; the file-system calls of the Windows backends take what FileSystemPath
// (win32/Win32FileSystemPath.h) makes of it.
QString ExtendedLengthPath(const QString &path, const QString &currentFolder);
