#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

class QNetworkCookieJar;
class WorkerTask;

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
    // connection, silence beyond the read limit, an exchange beyond its overall limit,
    // any other status, an over-size reply), and at once for a call made while this
    // client's exchange is under way. Leaves the connection closed, except after an
    // exception.
    //
    // The socket work (name resolution, connect, write, read) runs on a worker thread
    // while the calling thread keeps handling its events (see RunOnWorker.h): the
    // window paints and reacts, and code that runs meanwhile may call in again. The
    // request bytes, the cookies and the hook below stay on the calling thread.
    QString get(const QString &request);

    // The same GET, but nothing waits for it: the socket work runs on a worker thread, and
    // once the reply is in, `done` gets what get() would have returned, on this thread, from
    // its event loop (never before this returns). Abandoning the returned task closes the
    // connection at once, whatever the server is doing, and `done` is then never called (nor
    // are the reply's cookies kept). The request-sent hook is not called. This client must
    // outlive the task, or the task be abandoned before the client goes. Empty for a request
    // text that is no "http://" address. Not refused while another exchange runs: callers
    // keep to one at a time through InProcess (ServerTransport.h).
    std::unique_ptr<WorkerTask> startGet(const QString &request,
                                         std::function<void(const QString &)> done);

    // Closes a connection an earlier exchange left open (not one under way).
    void closeConnection();

    // Longest silence allowed while waiting for reply data (reset by every byte).
    std::chrono::milliseconds readTimeout() const;
    void setReadTimeout(std::chrono::milliseconds limit);
    // Longest wait for the TCP connection to be established, all addresses together.
    std::chrono::milliseconds connectTimeout() const;
    void setConnectTimeout(std::chrono::milliseconds limit);
    // Longest wait for one address's connection, within the limit above.
    std::chrono::milliseconds connectAttemptTimeout() const;
    void setConnectAttemptTimeout(std::chrono::milliseconds limit);
    // Longest exchange from start to end, however steadily the server sends.
    std::chrono::milliseconds exchangeLimit() const;
    void setExchangeLimit(std::chrono::milliseconds limit);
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
    // tests hand over their own addresses. Called on a worker of its own (see StartWorker
    // in WorkerTask.h), which the exchange stops waiting for at its overall limit or when
    // its task is abandoned, and leaves to end by itself: a lookup the system cannot
    // interrupt holds up neither the exchange's end nor the program's window.
    using Resolver = std::function<QList<Endpoint>(const QString &host, quint16 port)>;
    // An empty function puts the system's resolution back.
    void setResolver(Resolver resolver);

    // Runs on the calling thread, while the exchange waits, once the request has gone
    // out: lets tests act while an exchange is under way.
    void setRequestSentHook(std::function<void()> hook);

    static constexpr std::chrono::milliseconds DefaultReadTimeout{30000};
    static constexpr std::chrono::milliseconds DefaultConnectTimeout{30000};
    static constexpr std::chrono::milliseconds DefaultConnectAttemptTimeout{10000};
    static constexpr std::chrono::milliseconds DefaultExchangeLimit{120000};
    static constexpr std::size_t DefaultHeaderLimit = 64 * 1024;
    static constexpr std::size_t DefaultBodyLimit = 1024 * 1024;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
