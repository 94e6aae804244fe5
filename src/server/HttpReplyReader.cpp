#include "server/HttpReplyReader.h"

#include "server/ReplyText.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace http = boost::beast::http;
using boost::system::error_code;

namespace {
using Parser = http::response_parser<http::string_body>;
}

struct HttpReplyReader::Private
{
    std::size_t headerLimit;
    std::size_t bodyLimit;
    std::function<void(const QList<QByteArray> &)> cookieHandler;
    boost::beast::flat_buffer buffer;
    std::unique_ptr<Parser> parser;
    bool headerTaken = false;
    // Bytes of the reply the current parser has taken, and of the interim replies before
    // it: those count against the header limit, so endless 100 replies end too.
    std::size_t parsedBytes = 0;
    std::size_t interimBytes = 0;
    State state = State::Reading;
    QString failure; // why the state is Failed

    // Fails the reply, for the reason given.
    State fail(const QString &reason)
    {
        failure = reason;
        return State::Failed;
    }

    std::size_t takenBytes() const { return interimBytes + parsedBytes; }

    QString parseFailure(const error_code &ec) const
    {
        if (ec == http::error::header_limit)
            return QStringLiteral("the reply's header is over the limit of %1 bytes")
                .arg(headerLimit);
        if (ec == http::error::body_limit)
            return QStringLiteral("the reply's body is over the limit of %1 bytes").arg(bodyLimit);
        return QStringLiteral("the reply is malformed after %1 bytes (%2)")
            .arg(takenBytes())
            .arg(QString::fromStdString(ec.message()));
    }

    std::unique_ptr<Parser> freshParser() const
    {
        auto p = std::make_unique<Parser>();
        p->header_limit(std::uint32_t(std::min<std::size_t>(headerLimit, UINT32_MAX)));
        p->body_limit(std::uint64_t(bodyLimit));
        // Eager only once the header has been checked: an eager parser goes on past its own
        // body-limit error and sizes the body by the announced length (an allocation of any
        // size the server names).
        p->eager(false);
        return p;
    }

    // The announced length against the body limit, before the body is begun.
    bool announcesOverSizeBody() const
    {
        const unsigned status = parser->get().result_int();
        if (status / 100 == 1 || status == 204 || status == 304)
            return false;
        const boost::optional<std::uint64_t> length = parser->content_length();
        return length && *length > bodyLimit;
    }

    void takeHeader()
    {
        if (!cookieHandler)
            return;
        QList<QByteArray> setCookies;
        for (const auto &field : parser->get()) {
            if (field.name() != http::field::set_cookie)
                continue;
            const auto value = field.value();
            setCookies.append(QByteArray(value.data(), qsizetype(value.size())));
        }
        cookieHandler(setCookies);
    }

    // Hands what is buffered to the parser until it needs more or is done.
    State advance()
    {
        for (;;) {
            error_code ec;
            while (buffer.size() > 0 && !parser->is_done()) {
                const std::size_t used = parser->put(buffer.data(), ec);
                buffer.consume(used);
                parsedBytes += used;
                if (ec == http::error::need_more) {
                    ec = {};
                    break;
                }
                if (ec)
                    return fail(parseFailure(ec)); // malformed, or over a limit
                if (used == 0)
                    break; // nothing more to take from what is buffered
            }
            if (!headerTaken && parser->is_header_done()) {
                headerTaken = true;
                takeHeader();
                if (announcesOverSizeBody())
                    return fail(QStringLiteral("the reply announces a body of %1 bytes, over "
                                               "the limit of %2 bytes")
                                    .arg(*parser->content_length())
                                    .arg(bodyLimit));
                parser->eager(true);
                continue;
            }
            if (!parser->is_done())
                return State::Reading;
            if (parser->get().result_int() != 100)
                return State::Done;
            // An interim 100 reply: the real one follows, read by a new parser.
            interimBytes += parsedBytes;
            if (interimBytes > headerLimit)
                return fail(QStringLiteral("interim replies are over the header limit of %1 bytes")
                                .arg(headerLimit));
            parser = freshParser();
            parsedBytes = 0;
            headerTaken = false;
        }
    }
};

HttpReplyReader::HttpReplyReader(std::size_t headerLimit, std::size_t bodyLimit)
    : d(std::make_unique<Private>())
{
    d->headerLimit = headerLimit;
    d->bodyLimit = bodyLimit;
    d->parser = d->freshParser();
}

HttpReplyReader::~HttpReplyReader() = default;

void HttpReplyReader::setCookieHandler(
    std::function<void(const QList<QByteArray> &setCookies)> handler)
{
    d->cookieHandler = std::move(handler);
}

HttpReplyReader::State HttpReplyReader::receive(QByteArrayView bytes)
{
    if (d->state != State::Reading || bytes.isEmpty())
        return d->state;
    const auto space = d->buffer.prepare(std::size_t(bytes.size()));
    std::memcpy(space.data(), bytes.data(), std::size_t(bytes.size()));
    d->buffer.commit(std::size_t(bytes.size()));
    d->state = d->advance();
    return d->state;
}

HttpReplyReader::State HttpReplyReader::receiveEnd()
{
    if (d->state != State::Reading)
        return d->state;
    error_code ec;
    if (d->parser->got_some())
        d->parser->put_eof(ec); // ends a close-delimited body; anything else is cut short
    if (!d->parser->got_some() || ec) {
        d->state = d->fail(d->parser->got_some()
                               ? QStringLiteral("the connection ended after %1 bytes, before the "
                                                "reply was complete")
                                     .arg(d->takenBytes())
                               : QStringLiteral("the connection ended without a reply"));
        return d->state;
    }
    d->state = d->advance();
    if (d->state == State::Reading)
        d->state = d->fail(QStringLiteral("the connection ended after %1 bytes, before the reply "
                                          "was complete")
                               .arg(d->takenBytes()));
    return d->state;
}

HttpReplyReader::State HttpReplyReader::state() const
{
    return d->state;
}

std::optional<QString> HttpReplyReader::text() const
{
    if (d->state != State::Done)
        return std::nullopt;
    const Parser::value_type &message = d->parser->get();
    const unsigned status = message.result_int();
    if (status < 200 || status > 299)
        return std::nullopt; // redirects are not followed, no authentication is tried
    const std::string &body = message.body();
    const auto contentType = message[http::field::content_type];
    return ReplyBodyToText(QByteArray(body.data(), qsizetype(body.size())),
                           QByteArray(contentType.data(), qsizetype(contentType.size())));
}

QString HttpReplyReader::failure() const
{
    if (d->state == State::Failed)
        return d->failure;
    if (d->state != State::Done)
        return QString();
    const Parser::value_type &message = d->parser->get();
    const unsigned status = message.result_int();
    if (status >= 200 && status <= 299)
        return QString();
    const auto reason = message.reason();
    // The reason phrase is the server's text: only its printable ASCII is kept.
    QString phrase;
    for (const char c : reason.substr(0, 80))
        if (c >= 0x20 && c < 0x7F)
            phrase += QLatin1Char(c);
    return QStringLiteral("the server answered with status %1 %2")
        .arg(status)
        .arg(phrase)
        .trimmed();
}

std::optional<QString> ParseReplyBytes(QByteArrayView bytes, std::size_t headerLimit,
                                       std::size_t bodyLimit, qsizetype pieceSize)
{
    HttpReplyReader reader(headerLimit, bodyLimit);
    pieceSize = std::max<qsizetype>(pieceSize, 1);
    for (qsizetype at = 0; at < bytes.size() && reader.state() == HttpReplyReader::State::Reading;
         at += pieceSize)
        reader.receive(bytes.sliced(at, std::min(pieceSize, bytes.size() - at)));
    reader.receiveEnd();
    return reader.text();
}
