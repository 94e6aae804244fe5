#pragma once

#include <QString>

#include <cstdio>

// text with every control character escaped, for names printed on a terminal or in a line of a
// script's output: a name holding a line break stays one line, an ESC never reaches the terminal.
// Backslash, tab, CR and LF become \\, \t, \r and \n; the other C0 characters and DEL become
// \xHH (two lower-case hexadecimal digits), and so does each byte of a file name that was not
// valid in the system's encoding (see DocumentFolder.h), with its own value; the C1 controls
// (U+0080 to U+009F) become \u00HH, so that they are never taken for such a byte. Everything else
// is kept, so the text reads back unambiguously. Shared by the command-line tools.
QString EscapeControlCharacters(const QString &text);

// The text EscapeControlCharacters made escaped from: each of its escapes turned back, "\\xhh"
// above ASCII into the byte of a file name that was not valid in the system's encoding. A
// backslash that starts none of them is kept. For a name the user edited in its escaped form:
// what the user left alone keeps its bytes.
QString UnescapeControlCharacters(const QString &escaped);

// A path as the platform writes it (QDir::toNativeSeparators: "\\" between the names on
// Windows, "/" elsewhere), each name escaped as EscapeControlCharacters does, the separators
// kept as they are: a Windows name never holds a backslash, so there each one separates two
// names; on Linux a backslash inside a name is escaped as in any text.
QString PrintablePath(const QString &path);

// Writes line and a line end to stream (stdout or stderr) for a person or a program to read: as
// UTF-8 into a pipe or a file; into the system's console as the console's own text, so that
// every character shows as it is (a Windows console would show UTF-8 bytes in its code page).
void PrintLine(FILE *stream, const QString &line);

// Writes a text of several lines ("\n" between them, and after the last one or not) as
// PrintLine writes each: a command's help, for instance.
void PrintText(FILE *stream, const QString &text);
