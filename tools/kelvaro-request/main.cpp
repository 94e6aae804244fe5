// kelvaro-request: sends request texts to the permission server and prints the replies.

#include "i18n/InterfaceLanguage.h"
#include "logging/ProgramLog.h"
#include "server/HttpClient.h"
#include "server/ServerTransport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

const char *const Usage =
    QT_TRANSLATE_NOOP("KelvaroRequest", R"(Usage: kelvaro-request [OPTION]... REQUEST...

Sends each REQUEST (a request text such as
http://127.0.0.1:8080/?Request=ClientCheckUpdate) as an HTTP GET through one
client, in order, so that cookies carry over from one request to the next.
Prints one line per request on stdout: the reply text as UTF-8, with
backslash, CR and LF written as \\, \r and \n; an empty line when there was
no reply (any failure, which is also reported on stderr).

Why an exchange failed is written to the log,
${XDG_STATE_HOME:-~/.local/state}/Quorvane/Relicor/kelvaro.log
(KELVARO_LOG=debug adds the detail around it).

Options:
  -v, --verbose  also print on stderr why an exchange failed
  -h, --help     show this help

Exit status: 0 when every request got a reply; 1 when one did not; 2 on a
usage error.
)");

// The tool speaks the system's language; its options, statuses, requests and the replies it
// prints never change.
class KelvaroRequest
{
    Q_DECLARE_TR_FUNCTIONS(KelvaroRequest)
};

void printLine(FILE *stream, const QByteArray &line)
{
    const QByteArray bytes = line + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

int usageError(const QByteArray &message)
{
    printLine(stderr, "kelvaro-request: " + message);
    printLine(stderr, KelvaroRequest::tr("Try 'kelvaro-request --help'.").toUtf8());
    return 2;
}

QByteArray escaped(const QString &reply)
{
    const QByteArray utf8 = reply.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // The application holds the catalogues of the system's language.
    QCoreApplication app(argc, argv);
    InstallInterfaceLanguage(SystemInterfaceLanguage());
    ProgramLog log(QStringLiteral("kelvaro-request"));
    QStringList requests;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (optionsDone || !arg.startsWith('-') || arg == "-") {
            requests.append(QString::fromLocal8Bit(arg));
        } else if (arg == "--") {
            optionsDone = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(KelvaroRequest::tr(Usage).toUtf8().constData(), stdout);
            return 0;
        } else if (arg == "-v" || arg == "--verbose") {
            log.setEchoToStderr(true);
        } else {
            return usageError(
                KelvaroRequest::tr("unknown option: %1").arg(QString::fromLocal8Bit(arg)).toUtf8());
        }
    }
    if (requests.isEmpty())
        return usageError(KelvaroRequest::tr("no REQUEST given").toUtf8());

    HttpClient client;
    int status = 0;
    for (const QString &request : requests) {
        const QString reply = SendServerRequest(client, request);
        printLine(stdout, escaped(reply));
        if (reply.isEmpty()) {
            printLine(stderr,
                      "kelvaro-request: " + KelvaroRequest::tr("no reply (or an empty one) to %1")
                                                .arg(QString::fromUtf8(escaped(request)))
                                                .toUtf8());
            status = 1;
        }
    }
    return status;
}
