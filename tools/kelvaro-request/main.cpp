// kelvaro-request REQUEST...
//
// Sends each request text through one HTTP client, in order (cookies carry over
// from one request to the next), and prints one line per reply: the reply text as
// UTF-8 with backslash, CR and LF written as \\, \r and \n; an empty line for an
// empty reply (any failure). Exits 0.

#include "server/HttpClient.h"
#include "server/ServerTransport.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace {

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
    HttpClient client;
    for (int i = 1; i < argc; ++i) {
        const QString reply = SendServerRequest(client, QString::fromLocal8Bit(argv[i]));
        const QByteArray line = escaped(reply) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    }
    return 0;
}
