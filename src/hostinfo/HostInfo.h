#pragma once

#include "hostinfo/MachineIdentity.h"

#include <QString>

#include <array>

// Questions about the machine, the user and the program file. Every function asks
// the platform afresh and caches nothing; a failed platform call gives an empty text.
// All run on the user-interface thread.

// The serial number of the volume whose root is Drive: "C:\" (or "C:/", any letter
// case) stands for the volume holding "/". AsHex: "HHHH - LLLL" in upper-case
// hexadecimal, always 11 characters; otherwise unsigned decimal. Empty when the
// drive has no volume or its number cannot be read.
QString GetVolumeSerial(const QString &Drive, bool AsHex);

// The effective user's login name, whole, however long; empty on failure.
QString GetLoginName();

// The machine's computer name as its backend gives it, whole; empty on failure.
QString GetComputerName();

// fmt filled with the fixed file version (major, minor, release, build) of the
// version record in FileName; an empty FileName means the running program. Empty
// when the file is missing or carries no readable record, or when fmt is not a
// template of at most four integer items (see FormatFileVersion).
QString GetFileVersion(const QString &FileName, const QString &fmt);

// The running program's folder without a trailing separator ("" for a program in
// the root), its file name with extension, and the operating system's folder.
QString GetProgramDir();
QString GetExeName();
QString GetWindowsDir();

// Gives GetVolumeSerial, GetLoginName and GetComputerName another backend (for
// tests); nullptr returns to the platform's. Returns the override it replaces
// (nullptr when the platform's backend was in use). Not owned; see
// ScopedMachineIdentity.h for the scoped form.
MachineIdentity *SetMachineIdentity(MachineIdentity *identity);

// The pure halves of the functions above.

// "0".."4294967295", or "0000 - 0000".."FFFF - FFFF".
QString FormatVolumeSerial(quint32 serial, bool AsHex);

// printf-like: "%d" and "%i" (decimal), "%u" (decimal), "%x"/"%X" (hexadecimal)
// take the next number, "%%" is a percent sign. Any other item, a fifth number or
// a lone "%" at the end makes the result empty.
QString FormatFileVersion(const QString &fmt, const std::array<quint16, 4> &version);

// The part of a path before / after its last native separator. A path without a
// separator has an empty folder and is a name as a whole.
QString ProgramDirOf(const QString &path);
QString ExeNameOf(const QString &path);
