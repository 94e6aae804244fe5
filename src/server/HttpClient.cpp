#include "server/HttpClient.h"

#include "runtime/PostCall.h"
#include "runtime/RunOnWorker.h"
#include "runtime/WorkerTask.h"
#include "server/HttpReplyReader.h"
#include "server/ServerLog.h"

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QScopeGuard>
#include <QThread>
#include <QUrl>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;

namespace {

struct Target
{
    QString host;     // without brackets for an IPv6 literal
    QString hostLine; // as the Host header carries it: with ":port" unless the port is 80
    quint16 port = 80;
    QString pathAndQuery;
    QUrl cookieUrl;
};

bool startsWithHttpScheme(const QString &request)
{
    static const QString scheme = QStringLiteral("http://");
    if (request.size() < scheme.size())
        return false;
    for (qsizetype i = 0; i < scheme.size(); ++i) {
        char16_t u = request[i].unicode();
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + (u'a' - u'A'));
        if (u != scheme[i].unicode())
            return false;
    }
    return true;
}

// Splits "http://host[:port]/path?query" without normalising anything: the path
// and query go on the wire exactly as the text holds them.
std::optional<Target> parseRequest(const QString &request)
{
    if (!startsWithHttpScheme(request))
        return std::nullopt;
    const qsizetype authorityStart = 7;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < request.size() && request[authorityEnd] != u'/' &&
           request[authorityEnd] != u'?' && request[authorityEnd] != u'#')
        ++authorityEnd;
    QString authority = request.mid(authorityStart, authorityEnd - authorityStart);
    // Credentials are never sent; drop any user information.
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0)
        authority = authority.mid(at + 1);

    Target target;
    QString portText;
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        target.host = authority.mid(1, close - 1);
        target.hostLine = authority.left(close + 1);
        const QString rest = authority.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return std::nullopt;
            portText = rest.mid(1);
        }
    } else {
        const qsizetype colon = authority.lastIndexOf(u':');
        target.host = colon >= 0 ? authority.left(colon) : authority;
        target.hostLine = target.host;
        if (colon >= 0)
            portText = authority.mid(colon + 1);
    }
    if (target.host.isEmpty())
        return std::nullopt;
    if (!portText.isEmpty()) {
        bool ok = false;
        const uint port = portText.toUInt(&ok);
        if (!ok || port == 0 || port > 65535 || !portText.front().isDigit())
            return std::nullopt;
        target.port = quint16(port);
    }
    // A server that hosts several names routes by this line, port included; the
    // default port stays implied.
    if (target.port != 80)
        target.hostLine += u':' + QString::number(target.port);

    target.pathAndQuery = request.mid(authorityEnd);
    if (!target.pathAndQuery.startsWith(u'/'))
        target.pathAndQuery.prepend(u'/');

    // Cookies are matched by host, path and expiry only; build that address leniently
    // so raw spaces or other odd characters in the query cannot make it invalid.
    qsizetype pathEnd = target.pathAndQuery.indexOf(u'?');
    const qsizetype hash = target.pathAndQuery.indexOf(u'#');
    if (pathEnd < 0 || (hash >= 0 && hash < pathEnd))
        pathEnd = hash;
    target.cookieUrl.setScheme(QStringLiteral("http"));
    target.cookieUrl.setHost(target.host, QUrl::TolerantMode);
    target.cookieUrl.setPort(target.port);
    target.cookieUrl.setPath(target.pathAndQuery.left(pathEnd), QUrl::TolerantMode);
    return target;
}

// Which part of the request head a text goes into.
enum class WirePart {
    Target,      // the request line's path and query
    HeaderValue, // Host and Cookie
};

// The head goes out as 7-bit ASCII: units above U+007F become "?", and control
// characters are percent-encoded so that nothing can add lines to the request. A
// space in the target would end it early (servers refuse such a request line), so
// it goes out as "%20"; nothing else is encoded.
template<class Unit>
void appendWireUnits(QByteArray &wire, const Unit *units, qsizetype count, WirePart part)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < count; ++i) {
        const auto u = static_cast<std::make_unsigned_t<Unit>>(units[i]);
        if (u < 0x20 || u == 0x7F || (u == 0x20 && part == WirePart::Target)) {
            wire += '%';
            wire += hex[u >> 4];
            wire += hex[u & 0xF];
        } else if (u > 0x7F) {
            wire += '?';
        } else {
            wire += char(u);
        }
    }
}

void appendWireText(QByteArray &wire, QStringView text, WirePart part)
{
    appendWireUnits(wire, text.utf16(), text.size(), part);
}

void appendWireText(QByteArray &wire, const QByteArray &bytes, WirePart part)
{
    appendWireUnits(wire, bytes.constData(), bytes.size(), part);
}

QByteArray requestBytes(const Target &target, const QList<QNetworkCookie> &cookies)
{
    QByteArray wire;
    wire.reserve(256 + target.pathAndQuery.size());
    wire += "GET ";
    appendWireText(wire, target.pathAndQuery, WirePart::Target);
    wire += " HTTP/1.1\r\n";
    wire += "Content-Type: text/html\r\n";
    wire += "Host: ";
    appendWireText(wire, target.hostLine, WirePart::HeaderValue);
    wire += "\r\n";
    wire += "Accept: text/html, */*\r\n";
    wire += "Accept-Encoding: identity\r\n";
    wire += "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
    if (!cookies.isEmpty()) {
        wire += "Cookie: ";
        for (qsizetype i = 0; i < cookies.size(); ++i) {
            if (i > 0)
                wire += "; ";
            appendWireText(wire, cookies[i].toRawForm(QNetworkCookie::NameAndValueOnly),
                           WirePart::HeaderValue);
        }
        wire += "\r\n";
    }
    wire += "\r\n";
    return wire;
}

// What the worker brings back from one exchange.
struct ExchangeOutcome
{
    std::optional<QString> text;
    QList<QByteArray> setCookies; // of the final reply, whatever its status
};

using Clock = std::chrono::steady_clock;

// What an exchange needs of the client's settings, copied for the worker.
struct ExchangeSettings
{
    std::chrono::milliseconds readTimeout = HttpClient::DefaultReadTimeout;
    std::chrono::milliseconds connectTimeout = HttpClient::DefaultConnectTimeout;
    std::chrono::milliseconds connectAttemptTimeout = HttpClient::DefaultConnectAttemptTimeout;
    std::chrono::milliseconds exchangeLimit = HttpClient::DefaultExchangeLimit;
    std::size_t headerLimit = HttpClient::DefaultHeaderLimit;
    std::size_t bodyLimit = HttpClient::DefaultBodyLimit;
    HttpClient::Resolver resolver;
};

// The operating system's (or the library's) text for an error.
QString reason(const error_code &ec)
{
    return QString::fromStdString(ec.message());
}

// "address:port", as the log names an end of a connection.
QString describe(const tcp::endpoint &endpoint)
{
    const QString address = QString::fromStdString(endpoint.address().to_string());
    return (endpoint.address().is_v6() ? u'[' + address + u']' : address) + u':' +
           QString::number(endpoint.port());
}

// The socket work of one exchange. It runs on a worker thread and owns everything it touches
// there, so that an abandoned worker can run out after the client has gone.
struct Connection
{
    explicit Connection(const ExchangeSettings &settings)
        : settings(settings)
    {}

    net::io_context io;
    tcp::socket socket{io};
    const ExchangeSettings settings;
    // The end of the exchange: no wait goes beyond it.
    Clock::time_point deadline;
    // Set by stop(): every wait from then on fails at once.
    std::atomic<bool> stopped = false;

    // A name lookup, shared by the exchange and the worker that makes it.
    struct PendingLookup
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool finished = false;  // guarded by mutex
        bool abandoned = false; // guarded by mutex
        std::vector<tcp::endpoint> endpoints;
    };
    std::mutex lookupMutex;
    std::shared_ptr<PendingLookup> lookup; // the exchange's latest; guarded by lookupMutex

    // Ends the exchange from any thread: the wait under way fails at once, and so does any
    // later one.
    void stop()
    {
        stopped = true;
        {
            const std::lock_guard lock(lookupMutex);
            if (lookup) {
                const std::lock_guard lookupLock(lookup->mutex);
                lookup->abandoned = true;
                lookup->changed.notify_all();
            }
        }
        // The socket belongs to the worker's io_context: closed there, in its run.
        net::post(io, [this] {
            error_code ignored;
            socket.close(ignored);
        });
    }

    void close()
    {
        error_code ignored;
        if (socket.is_open()) {
            socket.shutdown(tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        }
    }

    // The endpoints for the target's name, or none when it cannot be resolved in time. The
    // lookup runs on a worker of its own, for the system's lookup cannot be interrupted: the
    // exchange stops waiting for it at its end or when stopped, and leaves it to finish.
    std::vector<tcp::endpoint> resolve(const Target &target)
    {
        const auto pending = std::make_shared<PendingLookup>();
        {
            const std::lock_guard lock(lookupMutex);
            lookup = pending;
        }
        if (stopped)
            return {};
        StartWorker(
            [pending, host = target.host, port = target.port, resolver = settings.resolver] {
                std::vector<tcp::endpoint> endpoints = lookUp(host, port, resolver);
                const std::lock_guard lock(pending->mutex);
                pending->endpoints = std::move(endpoints);
                pending->finished = true;
                pending->changed.notify_all();
            },
            // A lookup that ended by an exception found nothing: the exchange fails at once.
            [pending, host = target.host](const QString &thrown) {
                qCWarning(lcTransport).noquote()
                    << "the server name" << host << "was not resolved -" << thrown;
                const std::lock_guard lock(pending->mutex);
                pending->finished = true;
                pending->changed.notify_all();
            });
        std::unique_lock lock(pending->mutex);
        pending->changed.wait_until(lock, deadline,
                                    [&] { return pending->finished || pending->abandoned; });
        if (pending->finished)
            return std::move(pending->endpoints);
        if (pending->abandoned)
            qCDebug(lcTransport).noquote() << "the lookup of" << target.host << "given up";
        else
            qCWarning(lcTransport).noquote()
                << "the lookup of" << target.host << "did not end within the exchange's limit of"
                << settings.exchangeLimit.count() << "ms";
        return {};
    }

    static std::vector<tcp::endpoint> lookUp(const QString &host, quint16 port,
                                             const HttpClient::Resolver &resolver)
    {
        std::vector<tcp::endpoint> endpoints;
        if (resolver) {
            for (const HttpClient::Endpoint &endpoint : resolver(host, port)) {
                error_code bad;
                const net::ip::address address =
                    net::ip::make_address(endpoint.address.toString().toStdString(), bad);
                if (!bad)
                    endpoints.emplace_back(address, endpoint.port);
            }
            if (endpoints.empty())
                qCWarning(lcTransport).noquote() << "the server name" << host << "was not resolved";
            return endpoints;
        }
        error_code ec;
        net::io_context io;
        tcp::resolver system(io);
        const auto results = system.resolve(host.toStdString(), std::to_string(port),
                                            tcp::resolver::numeric_service, ec);
        if (!ec) {
            for (const auto &result : results)
                endpoints.push_back(result.endpoint());
        } else {
            qCWarning(lcTransport).noquote()
                << "the server name" << host << "was not resolved -" << reason(ec);
        }
        return endpoints;
    }

    // Runs one asynchronous socket operation on this thread; when limit (or the end of
    // the exchange, whichever comes first) passes before it completes, the socket is
    // closed and the result is timed_out.
    template<class Start>
    error_code runLimited(std::chrono::milliseconds limit, Start start,
                          std::size_t *count = nullptr)
    {
        if (stopped)
            return net::error::operation_aborted;
        const Clock::time_point until = std::min(Clock::now() + limit, deadline);
        if (until <= Clock::now())
            return net::error::timed_out;
        bool finished = false;
        bool timedOut = false;
        error_code result;
        net::steady_timer timer(io);
        timer.expires_at(until);
        timer.async_wait([&](error_code ec) {
            if (!ec && !finished) {
                timedOut = true;
                error_code ignored;
                socket.close(ignored);
            }
        });
        start([&](error_code ec, std::size_t n) {
            finished = true;
            result = ec;
            if (count)
                *count = n;
            timer.cancel();
        });
        io.restart();
        io.run();
        return timedOut ? error_code(net::error::timed_out) : result;
    }

    // Tries each address in turn, each with its own limit, all within the limit of the
    // whole connect: a dead first address (an IPv6 route that drops everything, say)
    // leaves time for the next.
    error_code connect(const std::vector<tcp::endpoint> &endpoints)
    {
        const Clock::time_point connectEnd = Clock::now() + settings.connectTimeout;
        error_code ec = net::error::host_not_found;
        for (const tcp::endpoint &endpoint : endpoints) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(connectEnd - Clock::now());
            if (left <= std::chrono::milliseconds::zero())
                return net::error::timed_out;
            error_code ignored;
            socket.close(ignored);
            const auto limit = std::min(settings.connectAttemptTimeout, left);
            ec = runLimited(limit, [&](auto handler) {
                socket.async_connect(endpoint, [handler](error_code e) mutable { handler(e, 0); });
            });
            if (!ec) {
                qCDebug(lcTransport).noquote() << "connected to" << describe(endpoint);
                return ec;
            }
            if (ec == net::error::timed_out)
                qCWarning(lcTransport).noquote() << "no connection to" << describe(endpoint)
                                                 << "within" << limit.count() << "ms";
            else if (ec != net::error::operation_aborted)
                qCWarning(lcTransport).noquote()
                    << "no connection to" << describe(endpoint) << "-" << reason(ec);
        }
        return ec;
    }

    // On the worker thread: touches the socket and what it is given, nothing of the
    // calling thread's.
    ExchangeOutcome exchange(const Target &target, const QByteArray &wire,
                             const std::function<void()> &requestSent);
};

ExchangeOutcome Connection::exchange(const Target &target, const QByteArray &wire,
                                     const std::function<void()> &requestSent)
{
    ExchangeOutcome outcome;
    deadline = Clock::now() + settings.exchangeLimit;
    const std::vector<tcp::endpoint> endpoints = resolve(target);
    if (endpoints.empty())
        return outcome;

    // Straight to the server: no proxy is looked up or used.
    error_code ec = connect(endpoints);
    if (ec)
        return outcome;
    error_code unknown;
    const QString peer = describe(socket.remote_endpoint(unknown));
    std::size_t received = 0;

    // Why the wait for the server ended before the reply did.
    const auto logBrokenOff = [&](const error_code &ec, const char *during) {
        if (ec == net::error::operation_aborted) {
            qCDebug(lcTransport).noquote() << "exchange with" << peer << "given up" << during;
        } else if (ec == net::error::timed_out && Clock::now() >= deadline) {
            qCWarning(lcTransport).noquote()
                << "the exchange with" << peer << "ran out of its limit of"
                << settings.exchangeLimit.count() << "ms" << during << "after" << received
                << "bytes of reply";
        } else if (ec == net::error::timed_out) {
            qCWarning(lcTransport).noquote()
                << "no data from" << peer << "for" << settings.readTimeout.count() << "ms" << during
                << "after" << received << "bytes of reply";
        } else {
            qCWarning(lcTransport).noquote()
                << "the connection to" << peer << "broke" << during << "after" << received
                << "bytes of reply -" << reason(ec);
        }
    };

    ec = runLimited(settings.readTimeout, [&](auto handler) {
        net::async_write(socket, net::buffer(wire.constData(), std::size_t(wire.size())), handler);
    });
    if (ec) {
        logBrokenOff(ec, "sending the request");
        return outcome;
    }

    if (requestSent)
        requestSent();

    HttpReplyReader reader(settings.headerLimit, settings.bodyLimit);
    reader.setCookieHandler(
        [&](const QList<QByteArray> &setCookies) { outcome.setCookies = setCookies; });
    char piece[16 * 1024];
    while (reader.state() == HttpReplyReader::State::Reading) {
        // The idle limit is armed afresh for every wait for data.
        std::size_t count = 0;
        ec = runLimited(
            settings.readTimeout,
            [&](auto handler) { socket.async_read_some(net::buffer(piece), handler); }, &count);
        if (ec == net::error::eof) {
            reader.receiveEnd();
            break;
        }
        if (ec) {
            logBrokenOff(ec, "waiting for the reply");
            return outcome;
        }
        received += count;
        reader.receive(QByteArrayView(piece, qsizetype(count)));
    }
    outcome.text = reader.text();
    if (!outcome.text)
        qCWarning(lcTransport).noquote() << "the reply from" << peer << "was refused after"
                                         << received << "bytes -" << reader.failure();
    else
        qCDebug(lcTransport).noquote() << "reply of" << received << "bytes from" << peer << "taken";
    return outcome;
}

} // namespace

struct HttpClient::Private
{
    QNetworkCookieJar jar;
    ExchangeSettings settings;
    std::function<void()> requestSentHook;
    bool exchanging = false;
    // The connection of the last exchange made by get(); an exception may have left it open.
    std::shared_ptr<Connection> connection;

    // What an exchange sends, from this thread's state; std::nullopt for a request text
    // that is no "http://" address.
    struct Prepared
    {
        Target target;
        QByteArray wire;
    };
    std::optional<Prepared> prepare(const QString &request)
    {
        std::optional<Target> target = parseRequest(request);
        if (!target) {
            // The request itself is not written: its query carries the identifiers.
            qCWarning(lcTransport) << "a request of" << request.size()
                                   << "characters is no http:// address with a host";
            return std::nullopt;
        }
        QByteArray wire = requestBytes(*target, jar.cookiesForUrl(target->cookieUrl));
        return Prepared{std::move(*target), std::move(wire)};
    }

    // Takes what the reply brought into this thread's state; the reply's text.
    QString finish(const Prepared &prepared, const ExchangeOutcome &outcome)
    {
        for (const QByteArray &value : outcome.setCookies) {
            const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(value);
            if (!cookies.isEmpty())
                jar.setCookiesFromUrl(cookies, prepared.target.cookieUrl);
        }
        return outcome.text.value_or(QString());
    }
};

HttpClient::HttpClient()
    : d(std::make_unique<Private>())
{}

HttpClient::~HttpClient() = default;

QString HttpClient::get(const QString &request)
{
    if (d->exchanging)
        return QString();
    closeConnection();
    const std::optional<Private::Prepared> prepared = d->prepare(request);
    if (!prepared)
        return QString();

    // The hook belongs to this thread: the worker hands it over as a posted call, which
    // the wait below runs (and which goes with `context` if it never gets to run).
    QObject context;
    const std::function<void()> requestSent = [&] {
        if (!d->requestSentHook)
            return;
        if (QThread::currentThread() == context.thread())
            d->requestSentHook();
        else
            PostCall(&context, d->requestSentHook);
    };
    ExchangeOutcome outcome;
    {
        d->exchanging = true;
        const auto exchanged = qScopeGuard([this] { d->exchanging = false; });
        d->connection = std::make_shared<Connection>(d->settings);
        outcome = RunOnWorker(
            [&] { return d->connection->exchange(prepared->target, prepared->wire, requestSent); });
    }
    closeConnection();
    return d->finish(*prepared, outcome);
}

std::unique_ptr<WorkerTask> HttpClient::startGet(const QString &request,
                                                 std::function<void(const QString &)> done)
{
    std::optional<Private::Prepared> prepared = d->prepare(request);
    if (!prepared)
        return nullptr;
    auto connection = std::make_shared<Connection>(d->settings);
    auto shared = std::make_shared<const Private::Prepared>(std::move(*prepared));
    auto outcome = std::make_shared<ExchangeOutcome>();
    return std::make_unique<WorkerTask>(
        [connection, shared, outcome] {
            *outcome = connection->exchange(shared->target, shared->wire, {});
            connection->close();
        },
        [this, shared, outcome, done = std::move(done)] { done(d->finish(*shared, *outcome)); },
        [connection] { connection->stop(); });
}

void HttpClient::closeConnection()
{
    // The socket belongs to the worker while an exchange is under way.
    if (d->exchanging || !d->connection)
        return;
    d->connection->close();
}

std::chrono::milliseconds HttpClient::readTimeout() const
{
    return d->settings.readTimeout;
}

void HttpClient::setReadTimeout(std::chrono::milliseconds limit)
{
    d->settings.readTimeout = limit;
}

std::chrono::milliseconds HttpClient::connectTimeout() const
{
    return d->settings.connectTimeout;
}

void HttpClient::setConnectTimeout(std::chrono::milliseconds limit)
{
    d->settings.connectTimeout = limit;
}

std::chrono::milliseconds HttpClient::connectAttemptTimeout() const
{
    return d->settings.connectAttemptTimeout;
}

void HttpClient::setConnectAttemptTimeout(std::chrono::milliseconds limit)
{
    d->settings.connectAttemptTimeout = limit;
}

std::chrono::milliseconds HttpClient::exchangeLimit() const
{
    return d->settings.exchangeLimit;
}

void HttpClient::setExchangeLimit(std::chrono::milliseconds limit)
{
    d->settings.exchangeLimit = limit;
}

std::size_t HttpClient::headerLimit() const
{
    return d->settings.headerLimit;
}

void HttpClient::setHeaderLimit(std::size_t bytes)
{
    d->settings.headerLimit = bytes;
}

std::size_t HttpClient::bodyLimit() const
{
    return d->settings.bodyLimit;
}

void HttpClient::setBodyLimit(std::size_t bytes)
{
    d->settings.bodyLimit = bytes;
}

QNetworkCookieJar &HttpClient::cookieJar()
{
    return d->jar;
}

void HttpClient::setResolver(Resolver resolver)
{
    d->settings.resolver = std::move(resolver);
}

void HttpClient::setRequestSentHook(std::function<void()> hook)
{
    d->requestSentHook = std::move(hook);
}
