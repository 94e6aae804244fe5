// kelvaro-scan: lists the documents the document browser shows, or prints their identifiers.

#include "docscan/DocumentFilter.h"
#include "docscan/DocumentIdentifiers.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <optional>

namespace {

const char *const Usage = R"(Usage: kelvaro-scan [--jobs N] DIR...
       kelvaro-scan --ids FILE...

Without --ids, prints the full path of every document of each DIR that the
document browser lists, one per line, in name order: regular, non-hidden files
whose extension is exactly ".pdf" and that carry both "/FOPN_foweb/" and
"/SVID(QV". Other entries are never opened.
  --jobs N   test N files at a time (default: the number of cores)

With --ids, prints one line per FILE: the path, the document ID, the service ID
and the GUID (the part after the first "_" of a composite service ID, else
empty), separated by tabs. Backslash, tab, CR and LF in them are written as
\\, \t, \r and \n. Output is UTF-8.

Exit status: 0 on success; 1 when a DIR cannot be read or a FILE's identifiers
cannot be read (a message goes to stderr, the others are still done); 2 on a
usage error.
)";

void printLine(FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int usageError(const QString &message)
{
    printLine(stderr, QLatin1String("kelvaro-scan: ") + message);
    printLine(stderr, QLatin1String("Try 'kelvaro-scan --help'."));
    return 2;
}

// One field of an --ids line: the characters that would break the line or the columns escaped.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

int printIdentifiers(const QStringList &files)
{
    int status = 0;
    for (const QString &file : files) {
        // A file that cannot be opened at all has no identifiers to the reads, but for a
        // diagnostic that is worth saying.
        const bool readable = OpenDocumentFile(file) != nullptr;
        const std::optional<QString> documentId = readable ? GetFOProjectID(file) : std::nullopt;
        const std::optional<QString> serviceId = documentId ? GetFOServiceID(file) : std::nullopt;
        if (!documentId || !serviceId) {
            printLine(stderr, QLatin1String("kelvaro-scan: cannot read the identifiers of ") +
                                  escaped(file));
            status = 1;
            continue;
        }
        QString proper;
        QString guid;
        SplitCompositeServiceID(*serviceId, proper, guid);
        printLine(stdout, escaped(file) + u'\t' + escaped(*documentId) + u'\t' +
                              escaped(*serviceId) + u'\t' + escaped(guid));
    }
    return status;
}

int listDocuments(const QStringList &dirs, int jobs)
{
    int status = 0;
    for (const QString &dir : dirs) {
        const std::optional<QStringList> documents = ListMarkedDocuments(dir, jobs);
        if (!documents) {
            printLine(stderr, QLatin1String("kelvaro-scan: cannot read the folder ") + dir);
            status = 1;
            continue;
        }
        for (const QString &path : *documents)
            printLine(stdout, path);
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    bool ids = false;
    int jobs = QThread::idealThreadCount();
    QStringList operands;
    bool optionsDone = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (optionsDone || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            operands.append(arg);
        } else if (arg == QLatin1String("--")) {
            optionsDone = true;
        } else if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            std::fputs(Usage, stdout);
            return 0;
        } else if (arg == QLatin1String("--ids")) {
            ids = true;
        } else if (arg == QLatin1String("--jobs") || arg.startsWith(QLatin1String("--jobs="))) {
            QString value;
            if (arg == QLatin1String("--jobs")) {
                if (i + 1 >= args.size())
                    return usageError(QLatin1String("--jobs needs a number"));
                value = args.at(++i);
            } else {
                value = arg.mid(7);
            }
            bool ok = false;
            jobs = value.toInt(&ok);
            if (!ok || jobs < 1 || jobs > 1024)
                return usageError(QLatin1String("--jobs needs a number from 1 to 1024"));
        } else {
            return usageError(QLatin1String("unknown option: ") + arg);
        }
    }
    if (operands.isEmpty())
        return usageError(ids ? QLatin1String("no FILE given") : QLatin1String("no DIR given"));
    const int status = ids ? printIdentifiers(operands) : listDocuments(operands, jobs);
    std::fflush(stdout);
    return status;
}
