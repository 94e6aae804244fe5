/*
 * Serves one accepted connection as a chain of asynchronous handlers, each holding a shared
 * pointer to the connection, which keeps it alive until the last handler ends. start arms the idle
 * timer and reads the request head; onHead parses it, lets the server admit it and waits delayMs
 * if set; act plays the failure mode or writes the reply, then closes. One timer serves first as
 * the idle limit and then as the delay.
 */
#include "ServerConnection.h"

#include "ReferenceServer.h"

#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/beast/http/write.hpp>

#include <chrono>

namespace asio = boost::asio;
namespace http = boost::beast::http;

namespace {

// A request head longer than this is refused: the client's are a few hundred bytes.
constexpr std::size_t MaxHeadSize = 64 * 1024;
// A client that sends nothing for this long is dropped, so it cannot hold a connection open.
constexpr std::chrono::seconds IdleLimit{60};

} // namespace

ServerConnection::ServerConnection(asio::ip::tcp::socket socket, ReferenceServer &server)
    : m_socket(std::move(socket))
    , m_timer(m_socket.get_executor())
    , m_server(server)
{}

void ServerConnection::start()
{
    auto self = shared_from_this();
    // Cancelling this wait in onHead hands the handler an error, so close is skipped.
    m_timer.expires_after(IdleLimit);
    m_timer.async_wait([self](const boost::system::error_code &error) {
        if (!error)
            self->close();
    });
    // Read the head ourselves: a strict parser would refuse the raw spaces of the target.
    asio::async_read_until(m_socket, asio::dynamic_buffer(m_buffer, MaxHeadSize), "\r\n\r\n",
                           [self](const boost::system::error_code &error, std::size_t size) {
                               self->onHead(error, size);
                           });
}

void ServerConnection::onHead(const boost::system::error_code &error, std::size_t size)
{
    // Stops the idle limit before the timer is reused for the delay.
    m_timer.cancel();
    if (error) {
        close();
        return;
    }
    // size ends just after the blank line; any bytes read past it are ignored.
    m_request = ServerRequest::parse(QByteArray(m_buffer.data(), qsizetype(size)));
    // An unparsable head gets a 400 reply; it is not admitted, so it is neither logged nor
    // counted, and no failure is played on it.
    if (!m_request) {
        m_response = {};
        m_response.result(http::status::bad_request);
        m_response.body() = "Bad request";
    }
    m_fail = m_request ? m_server.admit(*m_request) : FailMode::None;

    const int delay = m_server.options().delayMs;
    // A delay of zero or less answers at once.
    if (delay <= 0) {
        act();
        return;
    }
    auto self = shared_from_this();
    m_timer.expires_after(std::chrono::milliseconds(delay));
    m_timer.async_wait([self](const boost::system::error_code &waitError) {
        if (!waitError)
            self->act();
    });
}

void ServerConnection::act()
{
    switch (m_fail) {
    case FailMode::Close:
        close();
        return;
    case FailMode::Silent:
        discardUntilClosed();
        return;
    default:
        break;
    }

    // Without a parsed request the 400 reply prepared in onHead is sent as it is.
    if (m_request) {
        ReferenceServer::Reply reply = m_server.answer(*m_request);
        // The failure modes replace the computed answer: a 500, a redirect to /moved on the
        // server's own port, or a body holding only "RetVal=0".
        if (m_fail == FailMode::Status500) {
            reply = {500, "Internal Server Error", {}};
        } else if (m_fail == FailMode::Redirect) {
            reply = {302, "", "http://127.0.0.1:" + QByteArray::number(m_server.port()) + "/moved"};
        } else if (m_fail == FailMode::Short) {
            reply = {200, "RetVal=0", {}};
        }
        m_response = {};
        m_response.result(static_cast<unsigned>(reply.status));
        m_response.body() = reply.body.toStdString();
        if (!reply.location.isEmpty())
            m_response.set(http::field::location, reply.location.toStdString());
        const std::optional<QByteArray> &cookie = m_request->cookie;
        // A client without a session cookie gets a new session id on every reply.
        if (!cookie || !cookie->contains("session="))
            m_response.set(http::field::set_cookie,
                           "session=" + m_server.newSessionId().toStdString() + "; Path=/");
    }
    // HTTP/1.1 with keep-alive off; prepare_payload sets the body length headers.
    m_response.version(11);
    m_response.set(http::field::server, "kelvaro-permission-server");
    m_response.set(http::field::content_type, "text/plain; charset=utf-8");
    m_response.keep_alive(false);
    m_response.prepare_payload();

    auto self = shared_from_this();
    // The connection is closed after the write whether or not it succeeded.
    http::async_write(m_socket, m_response,
                      [self](const boost::system::error_code &, std::size_t) { self->close(); });
}

void ServerConnection::discardUntilClosed()
{
    // Keep the connection open without answering until the client gives up.
    auto self = shared_from_this();
    // Reuses the head buffer as 4096 bytes of scratch; what arrives is thrown away.
    m_buffer.resize(4096);
    m_socket.async_read_some(asio::buffer(m_buffer),
                             [self](const boost::system::error_code &error, std::size_t) {
                                 if (error)
                                     self->close();
                                 else
                                     self->discardUntilClosed();
                             });
}

void ServerConnection::close()
{
    // Errors are ignored because the socket may already be shut down or closed by the peer.
    boost::system::error_code ignored;
    m_timer.cancel();
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
}
