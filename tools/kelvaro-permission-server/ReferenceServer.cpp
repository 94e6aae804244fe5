/*
 * Runs the reference permission server on one io_context. run opens the optional log, binds and
 * listens, then serves until SIGINT or SIGTERM. accept rearms itself and gives each socket to a
 * ServerConnection, which calls admit to log the request and pick its failure, then answer for the
 * reply. answer serves only GET "/": Request=Unlock gets a RetVal and Message from the catalogue,
 * ClientCheckUpdate gets the configured version and URLs.
 */
#include "ReferenceServer.h"

#include "ServerConnection.h"

#include <boost/asio/signal_set.hpp>

#include <QRandomGenerator>

#include <csignal>
#include <cstdio>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Codes without their own text get "Result N", e.g. 7 gives "Result 7".
QByteArray messageFor(int retVal)
{
    switch (retVal) {
    case 0:
        return "The licence lock was removed";
    case 6:
        return "Unknown document";
    case 11:
        return "Unlock not allowed";
    case 12:
        return "Incomplete request";
    case 13:
        return "The document is already unlocked";
    default:
        return "Result " + QByteArray::number(retVal);
    }
}

// E.g. 11 gives "RetVal=11&Message=Unlock not allowed"; the message is not percent-encoded.
QByteArray unlockReply(int retVal)
{
    return "RetVal=" + QByteArray::number(retVal) + "&Message=" + messageFor(retVal);
}

// Log lines show every byte: control characters and bytes above 0x7E as \xHH.
QByteArray printable(const QByteArray &bytes)
{
    // The backslash itself is escaped so the output stays unambiguous: a newline becomes \x0a and
    // "\" becomes \x5c (lowercase hex, padded to two digits).
    QByteArray out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || byte == '\\')
            out += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

// A missing Request value arrives as an empty array, which equals neither name, so it ends at the
// 400 reply.
bool equalsNoCase(const QByteArray &a, const char *b)
{
    return qstricmp(a.constData(), b) == 0;
}

} // namespace

ReferenceServer::ReferenceServer(ServerOptions options, Catalogue catalogue)
    : m_options(std::move(options))
    , m_catalogue(std::move(catalogue))
    , m_acceptor(m_context)
{
    // The catalogue's own default of 6 gives way to the configured unknown RetVal.
    m_catalogue.setUnknownRetVal(m_options.unknownRetVal);
}

ReferenceServer::Reply ReferenceServer::answer(const ServerRequest &request) const
{
    // Checked in this order: method, then path, then the Request value.
    if (request.method != "GET")
        return {405, "Only GET is served", {}};
    if (request.path != "/")
        return {404, "Not found", {}};
    const QByteArray kind = request.value("Request").value_or(QByteArray());
    if (equalsNoCase(kind, "Unlock")) {
        const std::optional<ServerRequest::Unlock> unlock = request.unlock();
        // An Unlock whose identifiers cannot be read gets RetVal 12 with status 200.
        if (!unlock)
            return {200, unlockReply(12), {}};
        if (unlock->guid)
            return {200, unlockReply(m_catalogue.unlockByGuid(*unlock->guid)), {}};
        return {200,
                unlockReply(m_catalogue.unlockByIdentifiers(unlock->docId, unlock->diskId,
                                                            unlock->userId, unlock->hostId)),
                {}};
    }
    // The configured values are joined in as they are, without encoding.
    if (equalsNoCase(kind, "ClientCheckUpdate")) {
        return {200,
                "Version=" + m_options.version + "&DownloadInfoURL=" + m_options.infoUrl +
                    "&DownloadSetupURL=" + m_options.setupUrl +
                    "&DownloadUpdateOnlyURL=" + m_options.updateUrl,
                {}};
    }
    return {400, "Unknown request", {}};
}

FailMode ReferenceServer::admit(const ServerRequest &request)
{
    // Every parsed request counts. A negative failCount plays the failure on every request;
    // otherwise only the first failCount do, e.g. with 2, requests 1 and 2 fail and request 3
    // onward is served normally.
    ++m_requests;
    QByteArray line = printable(request.requestLine) + '\t';
    line += request.cookie ? "Cookie: " + printable(*request.cookie) : QByteArray("(no cookie)");
    log(line);
    if (m_options.failCount >= 0 && m_requests > m_options.failCount)
        return FailMode::None;
    return m_options.fail;
}

QByteArray ReferenceServer::newSessionId() const
{
    // Sixteen random bytes from the system generator, written as 32 hexadecimal characters.
    QByteArray id(16, Qt::Uninitialized);
    for (char &c : id)
        c = char(QRandomGenerator::system()->bounded(256));
    return id.toHex();
}

void ReferenceServer::log(const QByteArray &line)
{
    // Each line is flushed at once so readers of the log or stderr see it while the server runs.
    if (m_log.isOpen()) {
        m_log.write(line + '\n');
        m_log.flush();
    } else {
        std::fprintf(stderr, "%s\n", line.constData());
        std::fflush(stderr);
    }
}

void ReferenceServer::accept()
{
    // A failed accept is skipped; the next accept is queued as long as the acceptor is open.
    m_acceptor.async_accept([this](const boost::system::error_code &error, tcp::socket socket) {
        if (!error)
            std::make_shared<ServerConnection>(std::move(socket), *this)->start();
        if (m_acceptor.is_open())
            accept();
    });
}

int ReferenceServer::run()
{
    if (!m_options.logFile.isEmpty()) {
        m_log.setFileName(m_options.logFile);
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            std::fprintf(stderr, "kelvaro-permission-server: cannot write the log %s\n",
                         qPrintable(m_options.logFile));
            return 1;
        }
    }
    boost::system::error_code error;
    // An address that does not parse skips every later step and goes to the error report.
    const asio::ip::address address =
        asio::ip::make_address(m_options.address.toStdString(), error);
    if (!error) {
        const tcp::endpoint endpoint(address, m_options.port);
        m_acceptor.open(endpoint.protocol(), error);
        if (!error)
            m_acceptor.set_option(tcp::acceptor::reuse_address(true), error);
        if (!error)
            m_acceptor.bind(endpoint, error);
        if (!error)
            m_acceptor.listen(asio::socket_base::max_listen_connections, error);
    }
    if (error) {
        std::fprintf(stderr, "kelvaro-permission-server: cannot listen on %s:%u: %s\n",
                     m_options.address.constData(), unsigned(m_options.port),
                     error.message().c_str());
        return 1;
    }
    // Reads back the bound port, so a configured port 0 prints and stores the port the system
    // chose.
    m_port = m_acceptor.local_endpoint().port();
    std::printf("listening on %s:%u\n", address.to_string().c_str(), unsigned(m_port));
    std::fflush(stdout);

    asio::signal_set stopSignals(m_context, SIGINT, SIGTERM);
    // The signal handler stops the context, which makes run return and the server exit with status
    // 0.
    stopSignals.async_wait([this](const boost::system::error_code &, int) { m_context.stop(); });
    accept();
    m_context.run();
    return 0;
}
