#pragma once

#include <QString>

// The log the window and the command-line tools write the reasons of failures into, for the
// user to send to support: one file for all of them, kelvaro.log in the user's state folder
// (${XDG_STATE_HOME:-~/.local/state}/Quorvane/Relicor on Linux), bounded by LogFile.
//
// Each module logs through its own category (kelvaro.transport, kelvaro.scan, ...), at warning
// level where a failure is decided and at debug level for the detail around it. Warnings are
// on by default; KELVARO_LOG=debug turns the debug detail of every kelvaro category on, and
// QT_LOGGING_RULES chooses category by category (it has the last word). What reaches the file:
// every enabled message of a kelvaro category, and warnings and worse of any other (Qt's own).
// A line reads "2026-12-13T08:30:00.123Z kelvaro-unlock[1234] warning kelvaro.transport: ...".
//
// Writing the log never changes what a program does: a line that cannot be written is dropped.
// Messages of other categories still reach the handler that was installed before. No thread that
// logs waits for the file: lines go to a writer thread of the log's own through a bounded queue,
// and when it is full a line is dropped and the count of those is written later. Each line is
// escaped as the tools' output is (EscapeControlCharacters: no control character reaches the
// file or the terminal of --verbose) and every address in it is cut as WithoutAddressDetails
// cuts it, the toolkit's own messages included: the log never holds the identifiers a request
// carries in its address.

// Where the log is written: UserStateFolder()/Quorvane/Relicor/kelvaro.log.
QString ProgramLogFilePath();

// The bound of the log file; the older file set aside holds as much again.
inline constexpr qint64 ProgramLogMaxBytes = 256 * 1024;

// Installs the log for this program's lifetime (the window and each tool make one at the start
// of main) and removes it again when destroyed. One at a time.
class ProgramLog
{
public:
    struct Options
    {
        // Also prints the kelvaro categories' messages on stderr ("<program>: <category>:
        // <message>"): the tools' --verbose. Otherwise they go only into the file.
        bool echoToStderr = false;
        // The file; empty for ProgramLogFilePath().
        QString filePath;
        qint64 maxBytes = ProgramLogMaxBytes;
        // How many lines may wait for the log's writer thread; one more is dropped and counted.
        qsizetype queueLines = 4096;
    };

    explicit ProgramLog(const QString &program);
    ProgramLog(const QString &program, const Options &options);
    ~ProgramLog();
    ProgramLog(const ProgramLog &) = delete;
    ProgramLog &operator=(const ProgramLog &) = delete;

    // Returns once every line logged so far is in the file (or could not be written): for a
    // program that ends without this object's end (std::_Exit), and for tests that read the log.
    void flush();

    // Turns the echo on stderr on or off (a tool learns of --verbose after it has begun).
    void setEchoToStderr(bool echo);
};

// message with every address in it cut to its scheme and host (and port): "mailto:a@b.example?
// subject=…&body=…" becomes "mailto:b.example", "https://user@host:8080/path?query" becomes
// "https://host:8080", "file:///home/someone/x.pdf" becomes "file://". An address runs to the quote
// that opened it, else to the next white space; a mail's address with fields that no quote
// closes, to the end of the message.
QString WithoutAddressDetails(const QString &message);
