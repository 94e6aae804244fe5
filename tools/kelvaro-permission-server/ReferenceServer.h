#pragma once

#include "Catalogue.h"
#include "ServerOptions.h"
#include "ServerRequest.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <QFile>

#include <memory>

// A permission server for the demo and the tests: one thread, one request per connection,
// answers from a catalogue, with delays and failures on demand.
class ReferenceServer
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray location;
    };

    ReferenceServer(ServerOptions options, Catalogue catalogue);

    // Binds and listens, prints "listening on ADDRESS:PORT" on stdout, then serves until
    // SIGINT or SIGTERM. Returns the exit status: 0, or 1 when it cannot listen or log.
    int run();

    // The answer to one request, failures aside.
    Reply answer(const ServerRequest &request) const;

    // Logs the request line and its cookie; returns the failure to play for this request.
    FailMode admit(const ServerRequest &request);

    const ServerOptions &options() const { return m_options; }
    boost::asio::io_context &context() { return m_context; }
    quint16 port() const { return m_port; }
    QByteArray newSessionId() const;

private:
    void accept();
    void log(const QByteArray &line);

    ServerOptions m_options;
    Catalogue m_catalogue;
    boost::asio::io_context m_context;
    boost::asio::ip::tcp::acceptor m_acceptor;
    QFile m_log;
    quint16 m_port = 0;
    int m_requests = 0;
};
