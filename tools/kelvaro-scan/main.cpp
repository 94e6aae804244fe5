// kelvaro-scan: lists the documents the document browser shows, or prints their identifiers.

#include "docscan/DocumentFilter.h"
#include "docscan/DocumentFolder.h"
#include "docscan/DocumentIdentifiers.h"
#include "docscan/PrintableText.h"
#include "i18n/InterfaceLanguage.h"
#include "logging/ProgramLog.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <optional>

namespace {

// Only marked for translation here, under the context KelvaroScan; main translates it when
// printing with KelvaroScan::tr(Usage), which finds the translation only while both contexts
// match.
const char *const Usage = QT_TRANSLATE_NOOP("KelvaroScan", R"(Usage: kelvaro-scan [--jobs N] DIR...
       kelvaro-scan --ids FILE...

Without --ids, prints the full path of every document of each DIR that the
document browser lists, one per line, in name order: regular, non-hidden files
whose extension is exactly ".pdf" and that carry both "/FOPN_foweb/" and
"/SVID(QV". Other entries are never opened.
  --jobs N   test N files at a time (default: the number of cores)

With --ids, prints one line per FILE: the path, the document ID, the service ID
and the GUID (the part after the first "_" of a composite service ID, else
empty), separated by tabs.

In both modes, control characters in what is printed are escaped: backslash,
tab, CR and LF as \\, \t, \r and \n, the other C0 controls and DEL as \xHH, the C1
controls as \u00HH, and each byte of a file name that is not UTF-8 as \xHH (a
Latin-1 "\xc5rsrapport.pdf"). Paths are printed
as the system writes them; on Windows a backslash between two names stays as it
is. Output is UTF-8; on a Windows console, the console's own text.
A FILE is opened by its name's own bytes.

Exit status: 0 on success; 1 when a DIR cannot be read or a FILE's identifiers
cannot be read (a message says why on stderr, the others are still done); 2 on
a usage error.
)");

// The tool speaks the system's language; its options, statuses and output lines never change.
class KelvaroScan
{
    // Gives the class a static tr() with the context KelvaroScan; the class holds nothing else and
    // serves as that translation context.
    Q_DECLARE_TR_FUNCTIONS(KelvaroScan)
};

// Callers run any path through PrintablePath before building the message.
void printError(const QString &message)
{
    PrintLine(stderr, QLatin1String("kelvaro-scan: ") + message);
}

int usageError(const QString &message)
{
    printError(message);
    PrintLine(stderr, KelvaroScan::tr("Try 'kelvaro-scan --help'."));
    return 2;
}

// Reads each file's project ID and then its service ID. A file whose identifiers cannot be read
// gets a message on stderr and sets the status to 1, and the loop goes on, so the remaining files
// are still printed.
int printIdentifiers(const QStringList &files)
{
    int status = 0;
    for (const QString &file : files) {
        const std::optional<QString> documentId = GetFOProjectID(file);
        const std::optional<QString> serviceId = documentId ? GetFOServiceID(file) : std::nullopt;
        if (!documentId || !serviceId) {
            // An empty reason means the file could be opened, so the failure came from the reads
            // themselves; the generic reason that names MaxIdentifierLength is used then.
            QString reason = DocumentOpenError(file);
            if (reason.isEmpty())
                reason = KelvaroScan::tr("a read failed, or an identifier is longer than %1 bytes")
                             .arg(MaxIdentifierLength);
            printError(KelvaroScan::tr("cannot read the identifiers of %1: %2")
                           .arg(PrintablePath(file), reason));
            status = 1;
            continue;
        }
        QString proper;
        QString guid;
        // Only guid is taken from the split; the third column prints the whole service ID.
        SplitCompositeServiceID(*serviceId, proper, guid);
        // Each field is escaped, so a tab or a newline inside an identifier cannot add a column or
        // a line.
        PrintLine(stdout, PrintablePath(file) + u'\t' + EscapeControlCharacters(*documentId) +
                              u'\t' + EscapeControlCharacters(*serviceId) + u'\t' +
                              EscapeControlCharacters(guid));
    }
    return status;
}

// Lists each folder with jobs files tested at a time, using ExistsQVInfoTag as the test. A folder
// that cannot be listed gets a message and sets the status to 1, and the remaining folders are
// still done.
int listDocuments(const QStringList &dirs, int jobs)
{
    int status = 0;
    for (const QString &dir : dirs) {
        QString error;
        const std::optional<QStringList> documents =
            ListMarkedDocuments(dir, jobs, nullptr, ExistsQVInfoTag, {}, &error);
        if (!documents) {
            // Looked up only after the listing failed, to tell a path that names a file from an
            // unreadable folder. When facts is also empty, the message carries the listing's own
            // error.
            const std::optional<DocumentFileFacts> facts = PlatformDocumentFolder().facts(dir);
            if (facts && !facts->isFolder)
                printError(KelvaroScan::tr("%1 is a file, not a folder").arg(PrintablePath(dir)));
            else
                printError(KelvaroScan::tr("cannot read the folder %1: %2")
                               .arg(PrintablePath(dir), error));
            status = 1;
            continue;
        }
        for (const QString &path : *documents)
            PrintLine(stdout, PrintablePath(path));
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Installed before any tr() call, so help and error texts come out in the system's language.
    InstallInterfaceLanguage(SystemInterfaceLanguage());
    ProgramLog log(QStringLiteral("kelvaro-scan"));
    // File names as they are, also those that are not valid UTF-8.
    const QStringList args = DocumentArguments(argc, argv);

    bool ids = false;
    int jobs = QThread::idealThreadCount();
    QStringList operands;
    bool optionsDone = false;
    // An index loop, not a range loop, because "--jobs N" consumes the next argument with ++i.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // After "--", every argument is an operand; before it, so is each word not starting with
        // '-' and a lone "-". For example "--ids -- -a.pdf" takes "-a.pdf" as a FILE. Options may
        // also follow operands.
        if (optionsDone || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            operands.append(arg);
        } else if (arg == QLatin1String("--")) {
            optionsDone = true;
        } else if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            PrintText(stdout, KelvaroScan::tr(Usage));
            return 0;
        } else if (arg == QLatin1String("--ids")) {
            ids = true;
        } else if (arg == QLatin1String("--jobs") || arg.startsWith(QLatin1String("--jobs="))) {
            QString value;
            if (arg == QLatin1String("--jobs")) {
                if (i + 1 >= args.size())
                    return usageError(KelvaroScan::tr("--jobs needs a number"));
                value = args.at(++i);
            } else {
                // mid(7) skips the seven characters of "--jobs=": "--jobs=8" gives "8".
                value = arg.mid(7);
            }
            bool ok = false;
            // toInt fails on an empty or non-numeric value, so "--jobs=" and "--jobs x" end as
            // usage errors, as do 0 and 2000.
            jobs = value.toInt(&ok);
            if (!ok || jobs < 1 || jobs > 1024)
                return usageError(KelvaroScan::tr("--jobs needs a number from 1 to 1024"));
        } else {
            return usageError(KelvaroScan::tr("unknown option: %1").arg(arg));
        }
    }
    if (operands.isEmpty())
        return usageError(ids ? KelvaroScan::tr("no FILE given") : KelvaroScan::tr("no DIR given"));
    // In --ids mode the --jobs value is parsed and checked but not used.
    const int status = ids ? printIdentifiers(operands) : listDocuments(operands, jobs);
    std::fflush(stdout);
    return status;
}
