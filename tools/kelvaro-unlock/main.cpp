// kelvaro-unlock: unlocks documents as the program's window does, without the window.

#include "docscan/DocumentFile.h"
#include "docscan/DocumentFilter.h"
#include "docscan/DocumentFolder.h"
#include "docscan/PrintableText.h"
#include "i18n/InterfaceLanguage.h"
#include "logging/ProgramLog.h"
#include "server/HttpClient.h"
#include "unlock/BatchView.h"
#include "unlock/DefaultUnlockServices.h"
#include "unlock/FailureMessage.h"
#include "unlock/MemoryCheckList.h"
#include "unlock/ProcessFile.h"
#include "unlock/UnlockBatch.h"
#include "unlock/UnlockView.h"
#include "version/TVersionInfo.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <optional>

namespace {

// Only marked for translation here, under the context KelvaroUnlock; main translates it with
// KelvaroUnlock::tr(Usage), so the class below must keep that context.
const char *const Usage =
    QT_TRANSLATE_NOOP("KelvaroUnlock", R"(Usage: kelvaro-unlock [OPTION]... PATH...

Asks the permission server of Quorvane Foundation to lift the licence lock of
documents, as the Kelvaro window does, and prints the status lines of its
processing page as it goes.

Each PATH is a document or a folder. A folder contributes the documents the
window's document browser lists there, in the same order, not those of its
subfolders. A document named on the command line is taken as it is, as if
selected in the window.

At the end comes one line per document that failed, with its message, and a
summary "N unlocked, M failed". Control characters in what is printed are
escaped, in --verbose and the log too: backslash, tab, CR and LF as \\, \t, \r and
\n, the other C0 controls and DEL as \xHH, the C1 controls as \u00HH, and each byte
of a file name that is not UTF-8 as \xHH. Documents are opened by their
names' own bytes. Output is UTF-8; on a Windows console, the console's own text.

The server is the program's own; KELVARO_PERMISSION_SERVER (a base address such
as http://127.0.0.1:8080) replaces it. No settings are read and no update check
is made.

Options:
  --dry-run    print the request each document would send, and send nothing
  -q, --quiet  print only the failures and the summary
  --verbose    also print on stderr why a document or an exchange failed (-v)
  -h, --help   show this help
  --version    show the version

Why a document or an exchange failed is also written to the log,
${XDG_STATE_HOME:-~/.local/state}/Quorvane/Relicor/kelvaro.log
(KELVARO_LOG=debug adds the detail around it).

Exit status: 0 when every document was unlocked; 1 when any failed; 2 on a
usage error, a PATH that does not exist or cannot be read (a file that cannot
be opened for reading, a folder that cannot be listed), or when no document is
found. Status 2 is decided before anything is sent: nothing is sent then.
)");

// The tool speaks the system's language; its options, statuses and requests never change.
class KelvaroUnlock
{
    Q_DECLARE_TR_FUNCTIONS(KelvaroUnlock)
};

// Lines printed through here pass EscapeControlCharacters before PrintLine, so control characters
// in names or server text print as escapes.
void printLine(FILE *stream, const QString &line)
{
    PrintLine(stream, EscapeControlCharacters(line));
    // Each line as it comes, also into a pipe: a document takes seconds.
    std::fflush(stream);
}

// Prints the message on stderr with the tool's prefix and returns 2. main returns it for a PATH
// problem found before any request.
int failure(const QString &message)
{
    printLine(stderr, QLatin1String("kelvaro-unlock: ") + message);
    return 2;
}

// The hint goes through PrintLine directly, not printLine, since it holds no user text.
int usageError(const QString &message)
{
    failure(message);
    PrintLine(stderr, KelvaroUnlock::tr("Try 'kelvaro-unlock --help'."));
    return 2;
}

// The processing page on standard output: the document being processed and its status lines.
// The lists of the batch are kept in memory.
class ConsoleView : public UnlockView, public BatchView
{
public:
    // quiet silences only show(), which prints the status lines and the current document. main
    // prints the failure lines and the summary through printLine, so they appear in either mode.
    explicit ConsoleView(bool quiet)
        : FQuiet(quiet)
    {}

    // Calls that only move widgets in the window do nothing here; addStatusLine and
    // setCurrentDocument are the only ones that print.
    void clearStatus() override {}
    void addStatusLine(const QString &line) override { show(line); }
    void setOnline(bool) override {}
    // Runs pending Qt events, so work queued in the event loop can go on between the batch's
    // steps.
    void pump() override { QCoreApplication::processEvents(); }

    CheckList &selectedFiles() override { return FSelected; }
    // After the batch, main reads this list by index alongside batch.FileErrorMessages() and
    // FileErrorGUIDs(), treating the three as parallel lists.
    CheckList &failedFiles() override { return FFailed; }
    void setDocumentCount(const QString &) override {}
    void setSuccessCount(const QString &) override {}
    void setFailureCount(const QString &) override {}
    void setCurrentDocument(const QString &text) override { show(text); }
    void restartWaitingBar() override {}
    void stopWaitingBar() override {}
    void setWaitingBarVisible(bool) override {}
    void repaintAndPump() override { pump(); }
    void setErrorPageButtons(bool) override {}

private:
    void show(const QString &line)
    {
        if (!FQuiet)
            printLine(stdout, line);
    }

    bool FQuiet;
    MemoryCheckList FSelected;
    MemoryCheckList FFailed;
};

// A dry run reads the documents and the machine as the unlock does, but pauses for no server.
class DryRunServices : public DefaultUnlockServices
{
public:
    using DefaultUnlockServices::DefaultUnlockServices;
    // delay returns at once and sendRequest returns an empty string without sending, so a dry run
    // never waits on or reaches the server.
    void delay(int) override {}
    QString sendRequest(const QString &) override { return {}; }
};

// The documents of the PATHs in order, or the message of the status-2 failure that ends the run.
std::optional<QStringList> collectDocuments(const QStringList &paths, QString &error)
{
    QStringList documents;
    const DocumentFolder &folders = PlatformDocumentFolder();
    for (const QString &path : paths) {
        // No facts means the path does not exist, and the whole run stops before any request.
        const std::optional<DocumentFileFacts> facts = folders.facts(path);
        if (!facts) {
            error = KelvaroUnlock::tr("no such file or folder: %1").arg(path);
            return std::nullopt;
        }
        if (!facts->isFolder) {
            // Checked now, so that a PATH that cannot be used ends the run before any request.
            const QString reason = DocumentOpenError(path);
            // An empty reason means the file opens. It is then added as an absolute path, without
            // the marker test that a folder's listing applies.
            if (!reason.isEmpty()) {
                error = KelvaroUnlock::tr("cannot read the file %1: %2").arg(path, reason);
                return std::nullopt;
            }
            documents.append(AbsoluteDocumentPath(path));
            continue;
        }
        QString reason;
        // A folder is filtered with ExistsQVInfoTag, testing as many files at a time as there are
        // cores.
        const std::optional<QStringList> listed = ListMarkedDocuments(
            path, QThread::idealThreadCount(), nullptr, ExistsQVInfoTag, {}, &reason);
        if (!listed) {
            error = KelvaroUnlock::tr("cannot read the folder %1: %2").arg(path, reason);
            return std::nullopt;
        }
        // Appended in listing order after the earlier PATHs. Nothing is deduplicated, so a
        // document named twice is processed twice.
        documents += *listed;
    }
    // Checked only after every PATH was handled, so this ends only a run that names no file and
    // whose folders all list nothing.
    if (documents.isEmpty()) {
        error =
            KelvaroUnlock::tr("no document found: the folders given hold no document protected for "
                              "Quorvane Foundation");
        return std::nullopt;
    }
    return documents;
}

QString versionText()
{
    // GetVersionInfo fills info before its product name and file version are read; the line reads
    // "kelvaro-unlock (name) version".
    TVersionInfo info;
    info.GetVersionInfo();
    return QLatin1String("kelvaro-unlock (") + info.ProductName() + QLatin1String(") ") +
           info.FileVersion();
}

} // namespace

int main(int argc, char **argv)
{
    // The transport and the pauses wait in local event loops of the application.
    QCoreApplication app(argc, argv);
    // Installed before any tr() call, so help, errors and the summary use the system's language.
    InstallInterfaceLanguage(SystemInterfaceLanguage());
    ProgramLog log(QStringLiteral("kelvaro-unlock"));
    // File names as they are, also those that are not valid UTF-8.
    const QStringList args = DocumentArguments(argc, argv);

    bool dryRun = false;
    bool quiet = false;
    QStringList paths;
    bool optionsDone = false;
    // A range loop suffices here, because no option takes a separate value.
    for (const QString &arg : args) {
        // After "--", every argument is a PATH; before it, so is each word not starting with '-'
        // and a lone "-". Options may also come after PATHs.
        if (optionsDone || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            paths.append(arg);
        } else if (arg == QLatin1String("--")) {
            optionsDone = true;
        } else if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            PrintText(stdout, KelvaroUnlock::tr(Usage));
            return 0;
        } else if (arg == QLatin1String("--version")) {
            printLine(stdout, versionText());
            return 0;
        } else if (arg == QLatin1String("--dry-run")) {
            dryRun = true;
        } else if (arg == QLatin1String("-q") || arg == QLatin1String("--quiet")) {
            quiet = true;
        } else if (arg == QLatin1String("-v") || arg == QLatin1String("--verbose")) {
            // Turning on the log's echo to stderr is all that --verbose does.
            log.setEchoToStderr(true);
        } else {
            return usageError(KelvaroUnlock::tr("unknown option: %1").arg(arg));
        }
    }
    if (paths.isEmpty())
        return usageError(KelvaroUnlock::tr("no PATH given"));

    QString error;
    // Every PATH is resolved before the client and services exist, so a status-2 failure sends
    // nothing.
    const std::optional<QStringList> documents = collectDocuments(paths, error);
    if (!documents)
        return failure(error);

    HttpClient client;
    ConsoleView view(quiet);
    // Both service objects share the one client and are always both built; dryRun only decides
    // which lambda the batch calls.
    DefaultUnlockServices services(client);
    DryRunServices dryRunServices(client);
    const auto unlock = [&](const TDocumentRecord &docRec, QString &fileGUID) {
        return ProcessFile(docRec, fileGUID, view, services);
    };
    // The steps before the exchange, then the request instead of the exchange.
    const auto showRequest = [&](const TDocumentRecord &docRec, QString &fileGUID) -> qint32 {
        QString request;
        if (const std::optional<qint32> early =
                PrepareUnlockRequest(docRec, fileGUID, request, view, dryRunServices))
            return *early;
        if (!quiet)
            printLine(stdout, request);
        return 0;
    };
    // Both lambdas are wrapped in ProcessFileFunction so the two branches of the conditional have
    // one type.
    UnlockBatch batch(view, dryRun ? UnlockBatch::ProcessFileFunction(showRequest)
                                   : UnlockBatch::ProcessFileFunction(unlock));
    batch.LoadCheckListBox(*documents);
    batch.ProcessFiles();

    // The error page's lines.
    const CheckList &failed = view.failedFiles();
    for (int i = 0; i < failed.count(); ++i) {
        // Error messages hold a numeric code as text. toInt recovers it for BuildErrorLine,
        // together with the GUID at the same index.
        const qint32 code = batch.FileErrorMessages().at(i).toInt();
        printLine(stdout, KelvaroUnlock::tr("%1: %2").arg(
                              failed.text(i), BuildErrorLine(code, batch.FileErrorGUIDs().at(i))));
    }
    // Successes are counted as total minus failures: 5 documents with 2 failed give "3 unlocked, 2
    // failed".
    const qsizetype succeeded = documents->size() - failed.count();
    printLine(stdout, (dryRun ? KelvaroUnlock::tr("%1 ready to send, %2 failed")
                              : KelvaroUnlock::tr("%1 unlocked, %2 failed"))
                          .arg(succeeded)
                          .arg(failed.count()));
    // Status 1 as soon as one document failed, also in a dry run.
    return failed.count() == 0 ? 0 : 1;
}
