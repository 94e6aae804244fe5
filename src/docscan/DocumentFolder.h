#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <functional>
#include <optional>

// What looking a file up tells, without reading it.
struct DocumentFileFacts
{
    bool isFolder = false;
    qint64 size = 0;
    QDateTime modified;
    // Invalid where the file system does not tell.
    QDateTime created;
    QDateTime accessed;
};

// Folders as the document listing sees them: their files, what a file's entry tells, and the
// platform's rules for names (which files are hidden, where an extension starts). One backend per
// platform; tests use a fake.
//
// The names and paths this seam hands out keep each file's own name exactly, also a name that is
// not valid in the system's encoding (a Latin-1 name on a UTF-8 system): such a byte is carried
// as a code unit of its own that no valid name holds, so the file seam (OpenDocumentFile) and
// facts() reach the same file again. ReadableFileName gives what to show of such a name.
class DocumentFolder
{
public:
    virtual ~DocumentFolder() = default;

    // The names of the regular, non-hidden files of dir (symbolic links followed) for which
    // wanted(name) is true, in no particular order. wanted is asked before the file type is
    // looked up, so unwanted names cost nothing. std::nullopt when dir cannot be read (error,
    // when given, receives the system's reason) or when *cancel becomes true: it is polled
    // before each entry is read, so a cancelled listing ends within one entry.
    virtual std::optional<QStringList>
    listFiles(const QString &dir, const std::function<bool(const QString &name)> &wanted,
              const std::atomic<bool> *cancel = nullptr, QString *error = nullptr) const = 0;

    // What the entry of path tells (symbolic links followed); std::nullopt when there is none or
    // it cannot be looked up.
    virtual std::optional<DocumentFileFacts> facts(const QString &path) const = 0;

    // Where the file name of path begins: after its last separator.
    virtual qsizetype fileNameStart(QStringView path) const = 0;

    // Where the extension of path begins: the index of the last "." of its file name; -1 when
    // the file name has none.
    qsizetype extensionStart(QStringView path) const;
    // The extension of path with its ".", empty when it has none.
    QStringView extension(QStringView path) const;
};

// The folders of the platform this program runs on.
const DocumentFolder &PlatformDocumentFolder();

// What to show of a name or path handed out by a DocumentFolder, or of a line of text that holds
// one: the text itself, with each byte that was not valid in the system's encoding shown as the
// escape "\xhh" (two lower-case hexadecimal digits), as the command-line tools print it, so that
// the Latin-1 "\xC5rsrapport.pdf" reads "\xc5rsrapport.pdf" and is never taken for its UTF-8
// twin "Årsrapport.pdf". For display only: the result may open another file, or none.
QString ReadableFileName(const QString &nameOrPath);

// path made absolute as this seam names files: a relative path is taken from the working folder,
// whose own name keeps its bytes too (Qt's paths would turn a byte that is not valid in the
// system's encoding into another character), and "." and ".." are resolved by name. Empty for
// an empty path.
QString AbsoluteDocumentPath(const QString &path);

// Renames the file or folder from to to, both named as this seam names files. Never replaces
// anything that is at to. False when it could not be done.
bool RenameDocumentFile(const QString &from, const QString &to);

// Whether Qt's own file functions (QFile, QFileInfo ...) reach the file path names: false for a
// name with a byte that is not valid in the system's encoding, which Qt would turn into another
// character, and so name another file or none.
bool QtReachesDocumentPath(const QString &path);

// The program's command-line arguments after the program's name, a file named there named as this
// seam names files, so that it opens as the same file.
QStringList DocumentArguments(int argc, const char *const *argv);
