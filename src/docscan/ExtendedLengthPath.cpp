#include "docscan/ExtendedLengthPath.h"

#include <QStringList>

#include <optional>

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// "C:" at the start of path.
bool startsWithDrive(QStringView path)
{
    return path.size() >= 2 && path[1] == u':' &&
           ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

// An absolute path taken apart: its root ("C:", or "UNC\server\share") and its parts.
struct AbsolutePath
{
    QString root;
    QStringList parts;
};

// Appends the parts of text to parts as Windows resolves them: "." goes, ".." takes the part
// before it, a part that ends in a dot loses that dot, and the last part (when no separator ends
// text) loses all the dots and blanks it ends with.
void appendParts(QStringList &parts, QStringView text)
{
    qsizetype start = 0;
    for (;;) {
        while (start < text.size() && isSeparator(text[start]))
            ++start;
        qsizetype end = start;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        if (end == start)
            return;
        QStringView part = text.sliced(start, end - start);
        start = end;
        if (part == u".")
            continue;
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        if (end == text.size()) {
            while (!part.isEmpty() && (part.back() == u'.' || part.back() == u' '))
                part.chop(1);
        } else if (part.endsWith(u'.')) {
            part.chop(1);
        }
        if (!part.isEmpty())
            parts.append(part.toString());
    }
}

// The next part of path from `from` on, after any separators; `from` moves past it.
QStringView nextName(QStringView path, qsizetype &from)
{
    while (from < path.size() && isSeparator(path[from]))
        ++from;
    const qsizetype start = from;
    while (from < path.size() && !isSeparator(path[from]))
        ++from;
    return path.sliced(start, from - start);
}

// path taken apart when it is absolute: "C:\..." or "\\server\share\...".
std::optional<AbsolutePath> absolute(QStringView path)
{
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        qsizetype at = 2;
        const QStringView server = nextName(path, at);
        const QStringView share = nextName(path, at);
        AbsolutePath result{QStringLiteral("UNC\\") + server.toString(), {}};
        if (!share.isEmpty())
            result.root += u'\\' + share.toString();
        appendParts(result.parts, path.sliced(at));
        return result;
    }
    if (startsWithDrive(path) && path.size() >= 3 && isSeparator(path[2])) {
        AbsolutePath result{path.first(2).toString(), {}};
        appendParts(result.parts, path.sliced(3));
        return result;
    }
    return std::nullopt;
}

// A folder as the system may report it, in the extended form or not, in the ordinary form.
QString withoutPrefix(const QString &folder)
{
    if (folder.startsWith(u"\\\\?\\UNC\\", Qt::CaseInsensitive))
        return QStringLiteral("\\\\") + folder.sliced(8);
    if (folder.startsWith(u"\\\\?\\"))
        return folder.sliced(4);
    return folder;
}

// The device that a drive's path names whatever its folder ("NUL", "con.pdf", "C:\dir\COM1 "),
// as Windows reads its old device names, in the path's own case; empty for any other path.
QString deviceName(QStringView path)
{
    qsizetype start = startsWithDrive(path) ? 2 : 0;
    for (qsizetype i = start; i < path.size(); ++i) {
        if (isSeparator(path[i]))
            start = i + 1;
    }
    QStringView name = path.sliced(start);
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == u'.' || name[i] == u':') {
            name.truncate(i);
            break;
        }
    }
    while (!name.isEmpty() && name.back() == u' ')
        name.chop(1);
    const QString upper = name.toString().toUpper();
    static const QStringList names{u"AUX"_qs, u"CON"_qs,    u"NUL"_qs,
                                   u"PRN"_qs, u"CONIN$"_qs, u"CONOUT$"_qs};
    if (names.contains(upper) ||
        (upper.size() == 4 && (upper.startsWith(u"COM") || upper.startsWith(u"LPT")) &&
         upper[3] >= u'1' && upper[3] <= u'9'))
        return name.toString();
    return {};
}

} // namespace

QString ExtendedLengthPath(const QString &path, const QString &currentFolder)
{
    if (path.isEmpty())
        return {};
    // The system's exact names and devices: "\\?\...", "\\.\...", and the same with "/".
    if (path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) &&
        (path[2] == u'?' || path[2] == u'.') && isSeparator(path[3]))
        return path;
    const bool unc = path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
    if (!unc) {
        const QString device = deviceName(path);
        if (!device.isEmpty())
            return QStringLiteral("\\\\.\\") + device;
    }
    std::optional<AbsolutePath> result = absolute(path);
    if (!result) {
        result = absolute(withoutPrefix(currentFolder));
        if (!result)
            return {};
        if (startsWithDrive(path)) {
            // "C:dir": relative to the current folder when that is on C:, else to C:'s root.
            if (result->root.compare(path.first(2), Qt::CaseInsensitive) != 0)
                *result = AbsolutePath{path.first(2), {}};
            appendParts(result->parts, QStringView(path).sliced(2));
        } else {
            // "\dir" starts at the current folder's root.
            if (isSeparator(path[0]))
                result->parts.clear();
            appendParts(result->parts, path);
        }
    }
    return QStringLiteral("\\\\?\\") + result->root + u'\\' + result->parts.join(u'\\');
}
