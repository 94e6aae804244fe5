#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// Shown instead of a text file that cannot be read: the English lines, and the same in the
// interface's language as the window shows them.
inline constexpr char LicenseLoadErrorText[] =
    QT_TRANSLATE_NOOP("TextResources", "An error occurred during load of the license text.");
inline constexpr char HelpLoadErrorText[] =
    QT_TRANSLATE_NOOP("TextResources", "An error occurred during load of the help text.");
inline const QString LicenseLoadError = QString::fromLatin1(LicenseLoadErrorText);
inline const QString HelpLoadError = QString::fromLatin1(HelpLoadErrorText);
QString ShownLoadError(const char *loadErrorText);

// Reads a text file into Container, one entry per line; a line ends at CR LF,
// a lone LF or a lone CR. A byte-order mark (UTF-8, UTF-16 LE or BE) chooses
// the decoding; without one the system's code page reads them (on Linux: UTF-8
// when they are valid UTF-8, else Windows-1252, see codepage/). A relative name is resolved against
// the current working directory. When no file has exactly that name, one whose name differs only in
// letter case is taken, as the file systems of the program's other home do. Returns false
// (Container untouched) when the file cannot be read.
bool LoadText(const QString &FileName, QStringList &Container);

// The language is Danish when the setting, with A-Z lowered, is "danish".
bool IsDanish(const QString &installLanguage);

// "EULA_" + language + ".txt" for Danish (the setting's own letter case),
// else "EULA_english.txt".
QString AgreementFileName(const QString &installLanguage);

// "HelpLink_" + language + ".txt", for every language.
QString HelpTextFileName(const QString &installLanguage);

// The lines, each followed by CR LF, as the memo and the link label take them.
QString JoinTextLines(const QStringList &lines);
