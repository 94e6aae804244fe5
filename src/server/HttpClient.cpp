#include "server/HttpClient.h"

#include "hostinfo/RunOnWorker.h"
#include "server/HttpReplyReader.h"

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QScopeGuard>
#include <QThread>
#include <QUrl>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <cstdint>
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

} // namespace

struct HttpClient::Private
{
    net::io_context io;
    tcp::socket socket{io};
    QNetworkCookieJar jar;
    std::chrono::milliseconds readTimeout = DefaultReadTimeout;
    std::chrono::milliseconds connectTimeout = DefaultConnectTimeout;
    std::chrono::milliseconds connectAttemptTimeout = DefaultConnectAttemptTimeout;
    std::chrono::milliseconds exchangeLimit = DefaultExchangeLimit;
    std::size_t headerLimit = DefaultHeaderLimit;
    std::size_t bodyLimit = DefaultBodyLimit;
    std::function<void()> requestSentHook;
    Resolver resolver;
    bool exchanging = false;
    // The end of the exchange under way: no wait goes beyond it.
    Clock::time_point deadline;

    std::vector<tcp::endpoint> resolve(const Target &target)
    {
        std::vector<tcp::endpoint> endpoints;
        if (resolver) {
            for (const Endpoint &endpoint : resolver(target.host, target.port)) {
                error_code bad;
                const net::ip::address address =
                    net::ip::make_address(endpoint.address.toString().toStdString(), bad);
                if (!bad)
                    endpoints.emplace_back(address, endpoint.port);
            }
            return endpoints;
        }
        error_code ec;
        tcp::resolver system(io);
        const auto results = system.resolve(target.host.toStdString(), std::to_string(target.port),
                                            tcp::resolver::numeric_service, ec);
        if (!ec) {
            for (const auto &result : results)
                endpoints.push_back(result.endpoint());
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
        const Clock::time_point connectEnd = Clock::now() + connectTimeout;
        error_code ec = net::error::host_not_found;
        for (const tcp::endpoint &endpoint : endpoints) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(connectEnd - Clock::now());
            if (left <= std::chrono::milliseconds::zero())
                return net::error::timed_out;
            error_code ignored;
            socket.close(ignored);
            ec = runLimited(std::min(connectAttemptTimeout, left), [&](auto handler) {
                socket.async_connect(endpoint, [handler](error_code e) mutable { handler(e, 0); });
            });
            if (!ec)
                return ec;
        }
        return ec;
    }

    void storeCookies(const QList<QByteArray> &setCookies, const QUrl &url)
    {
        for (const QByteArray &value : setCookies) {
            const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(value);
            if (!cookies.isEmpty())
                jar.setCookiesFromUrl(cookies, url);
        }
    }

    // The socket work of one exchange, on the worker thread: it touches the socket and
    // what it is given, nothing of the calling thread's.
    ExchangeOutcome exchange(const Target &target, const QByteArray &wire,
                             const std::function<void()> &requestSent);
};

ExchangeOutcome HttpClient::Private::exchange(const Target &target, const QByteArray &wire,
                                              const std::function<void()> &requestSent)
{
    ExchangeOutcome outcome;
    const std::vector<tcp::endpoint> endpoints = resolve(target);
    if (endpoints.empty())
        return outcome;

    // Straight to the server: no proxy is looked up or used.
    error_code ec = connect(endpoints);
    if (ec)
        return outcome;

    ec = runLimited(readTimeout, [&](auto handler) {
        net::async_write(socket, net::buffer(wire.constData(), std::size_t(wire.size())), handler);
    });
    if (ec)
        return outcome;

    requestSent();

    HttpReplyReader reader(headerLimit, bodyLimit);
    reader.setCookieHandler(
        [&](const QList<QByteArray> &setCookies) { outcome.setCookies = setCookies; });
    char received[16 * 1024];
    while (reader.state() == HttpReplyReader::State::Reading) {
        // The idle limit is armed afresh for every wait for data.
        std::size_t count = 0;
        ec = runLimited(
            readTimeout,
            [&](auto handler) { socket.async_read_some(net::buffer(received), handler); }, &count);
        if (ec == net::error::eof) {
            reader.receiveEnd();
            break;
        }
        if (ec)
            return outcome;
        reader.receive(QByteArrayView(received, qsizetype(count)));
    }
    outcome.text = reader.text();
    return outcome;
}

HttpClient::HttpClient()
    : d(std::make_unique<Private>())
{}

HttpClient::~HttpClient() = default;

QString HttpClient::get(const QString &request)
{
    if (d->exchanging)
        return QString();
    closeConnection();
    const std::optional<Target> target = parseRequest(request);
    if (!target)
        return QString();
    const QByteArray wire = requestBytes(*target, d->jar.cookiesForUrl(target->cookieUrl));

    // The hook belongs to this thread: the worker hands it over as a posted call, which
    // the wait below runs (and which goes with `context` if it never gets to run).
    QObject context;
    const std::function<void()> requestSent = [&] {
        if (!d->requestSentHook)
            return;
        if (QThread::currentThread() == context.thread())
            d->requestSentHook();
        else
            QMetaObject::invokeMethod(&context, d->requestSentHook, Qt::QueuedConnection);
    };
    ExchangeOutcome outcome;
    {
        d->exchanging = true;
        const auto exchanged = qScopeGuard([this] { d->exchanging = false; });
        d->deadline = Clock::now() + d->exchangeLimit;
        outcome = RunOnWorker([&] { return d->exchange(*target, wire, requestSent); });
    }

    d->storeCookies(outcome.setCookies, target->cookieUrl);
    closeConnection();
    return outcome.text.value_or(QString());
}

void HttpClient::closeConnection()
{
    // The socket belongs to the worker while an exchange is under way.
    if (d->exchanging)
        return;
    error_code ignored;
    if (d->socket.is_open()) {
        d->socket.shutdown(tcp::socket::shutdown_both, ignored);
        d->socket.close(ignored);
    }
}

std::chrono::milliseconds HttpClient::readTimeout() const
{
    return d->readTimeout;
}

void HttpClient::setReadTimeout(std::chrono::milliseconds limit)
{
    d->readTimeout = limit;
}

std::chrono::milliseconds HttpClient::connectTimeout() const
{
    return d->connectTimeout;
}

void HttpClient::setConnectTimeout(std::chrono::milliseconds limit)
{
    d->connectTimeout = limit;
}

std::chrono::milliseconds HttpClient::connectAttemptTimeout() const
{
    return d->connectAttemptTimeout;
}

void HttpClient::setConnectAttemptTimeout(std::chrono::milliseconds limit)
{
    d->connectAttemptTimeout = limit;
}

std::chrono::milliseconds HttpClient::exchangeLimit() const
{
    return d->exchangeLimit;
}

void HttpClient::setExchangeLimit(std::chrono::milliseconds limit)
{
    d->exchangeLimit = limit;
}

std::size_t HttpClient::headerLimit() const
{
    return d->headerLimit;
}

void HttpClient::setHeaderLimit(std::size_t bytes)
{
    d->headerLimit = bytes;
}

std::size_t HttpClient::bodyLimit() const
{
    return d->bodyLimit;
}

void HttpClient::setBodyLimit(std::size_t bytes)
{
    d->bodyLimit = bytes;
}

QNetworkCookieJar &HttpClient::cookieJar()
{
    return d->jar;
}

void HttpClient::setResolver(Resolver resolver)
{
    d->resolver = std::move(resolver);
}

void HttpClient::setRequestSentHook(std::function<void()> hook)
{
    d->requestSentHook = std::move(hook);
}
