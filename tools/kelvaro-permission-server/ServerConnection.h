/*
 * Declares a connection that must be owned by a std::shared_ptr, since start and its handlers call
 * shared_from_this; it holds only a reference to the server, which must outlive it.
 */
#pragma once

#include "ServerOptions.h"
#include "ServerRequest.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <memory>
#include <optional>
#include <string>

class ReferenceServer;

// One client connection: read the request head, wait if told to, answer (or fail), close.
class ServerConnection : public std::enable_shared_from_this<ServerConnection>
{
public:
    ServerConnection(boost::asio::ip::tcp::socket socket, ReferenceServer &server);
    void start();

private:
    void onHead(const boost::system::error_code &error, std::size_t size);
    void act();
    void discardUntilClosed();
    void close();

    boost::asio::ip::tcp::socket m_socket;
    // First the idle limit while the head is read, then the answer delay.
    boost::asio::steady_timer m_timer;
    ReferenceServer &m_server;
    // Holds the request head, and later scratch bytes while a silent connection is drained.
    std::string m_buffer;
    boost::beast::http::response<boost::beast::http::string_body> m_response;
    std::optional<ServerRequest> m_request;
    FailMode m_fail = FailMode::None;
};
