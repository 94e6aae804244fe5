#pragma once

#include <QChar>
#include <QString>

// Where the running program and the operating system live, as the platform says.

// The separator of the platform's native paths.
#ifdef Q_OS_WIN
inline constexpr QChar NativePathSeparator = u'\\';
#else
inline constexpr QChar NativePathSeparator = u'/';
#endif

// The full path of the running program's executable; empty when it cannot be read.
QString ExecutableFilePath();

// The folder of the operating system's own files (see the backend for its choice).
QString SystemFolder();

// The folder where programs keep this user's state that outlives a run but is no document nor
// setting (logs, for one); the program's own folder goes below it. Not created here.
QString UserStateFolder();
