#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

// Reads one HTTP reply from the bytes a server sends, in whatever pieces they
// arrive: status line and header (within a header limit), a body delimited by
// Content-Length, chunks or the end of the connection (within a body limit),
// interim 100 replies skipped. HttpClient reads every reply through it.
class HttpReplyReader
{
public:
    enum class State {
        Reading, // more bytes are needed
        Done,    // a whole final reply has been read
        Failed,  // malformed, over a limit, or cut short; nothing more is taken
    };

    HttpReplyReader(std::size_t headerLimit, std::size_t bodyLimit);
    ~HttpReplyReader();
    HttpReplyReader(const HttpReplyReader &) = delete;
    HttpReplyReader &operator=(const HttpReplyReader &) = delete;

    // Called once the final reply's header is complete, with its Set-Cookie values.
    void setCookieHandler(std::function<void(const QList<QByteArray> &setCookies)> handler);

    // The next bytes received.
    State receive(QByteArrayView bytes);
    // The server closed the connection.
    State receiveEnd();
    State state() const;

    // The body of a complete 2xx reply as text (see ReplyBodyToText); std::nullopt
    // for any other status and unless the reply is Done.
    std::optional<QString> text() const;

    // Why text() has nothing, for the log: what was wrong with the reply and where, or the
    // status of a complete reply that is not 2xx ("status 404 Not Found"). Empty while
    // reading and for a reply that has text. Holds nothing of the reply's content.
    QString failure() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// What the client makes of a server that sends `bytes` and then closes the
// connection, read in pieces of pieceSize (at least 1) bytes: the reply text, or
// std::nullopt for a failure.
std::optional<QString> ParseReplyBytes(QByteArrayView bytes, std::size_t headerLimit,
                                       std::size_t bodyLimit, qsizetype pieceSize = 16 * 1024);
