// kelvaro-request: sends request texts to the permission server and prints the replies.

#include "server/HttpClient.h"
#include "server/ServerTransport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

const char *const Usage = R"(Usage: kelvaro-request REQUEST...

Sends each REQUEST (a request text such as
http://127.0.0.1:8080/?Request=ClientCheckUpdate) as an HTTP GET through one
client, in order, so that cookies carry over from one request to the next.
Prints one line per request on stdout: the reply text as UTF-8, with
backslash, CR and LF written as \\, \r and \n; an empty line when there was
no reply (any failure, which is also reported on stderr).

Exit status: 0 when every request got a reply; 1 when one did not; 2 on a
usage error.
)";

void printLine(FILE *stream, const QByteArray &line)
{
    const QByteArray bytes = line + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

int usageError(const QByteArray &message)
{
    printLine(stderr, "kelvaro-request: " + message);
    printLine(stderr, "Try 'kelvaro-request --help'.");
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
    QStringList requests;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (optionsDone || !arg.startsWith('-') || arg == "-") {
            requests.append(QString::fromLocal8Bit(arg));
        } else if (arg == "--") {
            optionsDone = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else {
            return usageError("unknown option: " + arg);
        }
    }
    if (requests.isEmpty())
        return usageError("no REQUEST given");

    HttpClient client;
    int status = 0;
    for (const QString &request : requests) {
        const QString reply = SendServerRequest(client, request);
        printLine(stdout, escaped(reply));
        if (reply.isEmpty()) {
            printLine(stderr, "kelvaro-request: no reply (or an empty one) to " + escaped(request));
            status = 1;
        }
    }
    return status;
}
