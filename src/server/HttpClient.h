#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

class QNetworkCookieJar;

// The HTTP client of the permission-server exchange: one GET at a time, request
// bytes written exactly as the server expects them (request line verbatim, fixed
// headers in a fixed order), cookies kept in memory for the client's lifetime,
// no redirects, no authentication, no proxy.
class HttpClient
{
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // One GET of an absolute "http://host[:port]/path?query" request text. Returns
    // the body of a 2xx reply as text; empty on any failure (bad address, no
    // connection, silence beyond the read limit, any other status, an over-size
    // reply). Leaves the connection closed, except after an exception.
    QString get(const QString &request);

    // Closes a connection an earlier exchange left open.
    void closeConnection();

    // Longest silence allowed while waiting for reply data (reset by every byte).
    std::chrono::milliseconds readTimeout() const;
    void setReadTimeout(std::chrono::milliseconds limit);
    // Longest wait for the TCP connection to be established.
    std::chrono::milliseconds connectTimeout() const;
    void setConnectTimeout(std::chrono::milliseconds limit);
    // A reply whose header or body is larger is a failure; nothing more is read.
    std::size_t headerLimit() const;
    void setHeaderLimit(std::size_t bytes);
    std::size_t bodyLimit() const;
    void setBodyLimit(std::size_t bytes);

    QNetworkCookieJar &cookieJar();

    // One address a connection may be made to.
    struct Endpoint
    {
        QHostAddress address;
        quint16 port = 0;
    };
    // Name resolution: the endpoints to try, in order, for a request's host name and
    // port; empty when the name cannot be resolved. The default asks the system;
    // tests hand over their own addresses.
    using Resolver = std::function<QList<Endpoint>(const QString &host, quint16 port)>;
    // An empty function puts the system's resolution back.
    void setResolver(Resolver resolver);

    // Runs on the calling thread once the request has gone out and before the
    // reply is read: lets tests act while an exchange is under way.
    void setRequestSentHook(std::function<void()> hook);

    static constexpr std::chrono::milliseconds DefaultReadTimeout{30000};
    static constexpr std::chrono::milliseconds DefaultConnectTimeout{30000};
    static constexpr std::size_t DefaultHeaderLimit = 64 * 1024;
    static constexpr std::size_t DefaultBodyLimit = 1024 * 1024;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
