/*
 * Serves scripted TCP replies on loopback for tests. The constructor binds an acceptor to an
 * ephemeral port and runs Asio's io_context on one thread. accept() re-arms itself after each
 * connection and gives each socket a script and a fresh slot in m_requests, then starts a shared
 * Connection. That Connection reads the head and any announced body, then runs its actions one at
 * a time, each completion calling next(). The queue, default script, recorded bytes and counters
 * are shared with the test thread under m_mutex, and m_changed wakes the wait functions.
 */
#include "ScriptedServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <chrono>

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr QByteArrayView kHeadEnd("\r\n\r\n");

// Returns the Content-Length announced in a request head, or 0.
qsizetype announcedBodyLength(const QByteArray &head)
{
    // Splitting on '\n' leaves each line's '\r', which trimmed() removes. The name is matched
    // case-insensitively and the first Content-Length line decides.
    const QList<QByteArray> lines = head.split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        if (line.left(colon).trimmed().toLower() == "content-length") {
            bool ok = false;
            const qsizetype n = line.mid(colon + 1).trimmed().toLongLong(&ok);
            // "Content-Length: 12\r" gives 12; "Content-Length: abc" or "-3" gives 0, so only the
            // head is awaited.
            return ok && n > 0 ? n : 0;
        }
    }
    return 0;
}

} // namespace

ScriptedServer::Script &ScriptedServer::Script::send(const QByteArray &bytes)
{
    m_actions.push_back({Kind::Send, bytes, 0});
    return *this;
}

ScriptedServer::Script &ScriptedServer::Script::sendInPieces(const QByteArray &bytes, int pieceSize,
                                                             int pauseMs)
{
    // Pauses go only between pieces: 10 bytes in pieces of 4 send 4, pause, 4, pause, 2.
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        if (at > 0)
            delay(pauseMs);
        send(bytes.mid(at, pieceSize));
    }
    return *this;
}

ScriptedServer::Script &ScriptedServer::Script::stream(const QByteArray &pattern, qint64 totalBytes)
{
    m_actions.push_back({Kind::Stream, pattern, 0, totalBytes});
    return *this;
}

ScriptedServer::Script &ScriptedServer::Script::closeAfter(const QByteArray &bytes, qsizetype n)
{
    // left(n) with n past the end yields all bytes, so the close still follows a full send.
    send(bytes.left(n));
    m_actions.push_back({Kind::Close, {}, 0});
    return *this;
}

ScriptedServer::Script &ScriptedServer::Script::delay(int ms)
{
    m_actions.push_back({Kind::Delay, {}, ms});
    return *this;
}

ScriptedServer::Script &ScriptedServer::Script::holdOpen()
{
    m_actions.push_back({Kind::HoldOpen, {}, 0});
    return *this;
}

ScriptedServer::Script &ScriptedServer::Script::reset()
{
    m_actions.push_back({Kind::Reset, {}, 0});
    return *this;
}

ScriptedServer::Script ScriptedServer::reply(const QByteArray &bytes)
{
    Script s;
    s.send(bytes);
    return s;
}

// Defined only here, so the header names no Asio type.
struct ScriptedServer::Network
{
    asio::io_context io;
    tcp::acceptor acceptor{io};
};

// One accepted connection: reads the request head, then plays its script, one action after
// the other, each started when the one before has finished.
struct ScriptedServer::Connection : std::enable_shared_from_this<Connection>
{
    // The timer shares the socket's executor, so every handler of a connection runs on the
    // server's one I/O thread.
    Connection(ScriptedServer &server, tcp::socket socket, int index, Script script)
        : server(server)
        , socket(std::move(socket))
        , timer(this->socket.get_executor())
        , index(index)
        , script(std::move(script))
    {}

    void readHead()
    {
        // Each pending handler holds self, so the Connection lives while any operation is
        // outstanding and is freed when none is.
        socket.async_read_some(asio::buffer(buffer),
                               [self = shared_from_this()](error_code error, std::size_t n) {
                                   self->headPiece(error, n);
                               });
    }

    void headPiece(error_code error, std::size_t n)
    {
        // A client that leaves before the head is whole still counts as a head read, so
        // waitForRequests does not sit out its timeout.
        if (error) {
            server.headRead();
            finish();
            return;
        }
        const QByteArray piece(buffer.data(), qsizetype(n));
        seen += piece;
        server.record(index, piece);
        // The terminator is searched for in all of seen, so a blank line split across reads is
        // still found. With the head ending at index 40 and Content-Length 5, wanted is 40 + 4 + 5
        // = 49.
        if (wanted < 0) {
            const qsizetype end = seen.indexOf(kHeadEnd);
            if (end >= 0)
                wanted = end + kHeadEnd.size() + announcedBodyLength(seen.left(end));
        }
        // Bytes past wanted are recorded but start nothing more.
        if (wanted < 0 || seen.size() < wanted) {
            readHead();
            return;
        }
        server.headRead();
        next();
    }

    // Runs the next action, or closes when the script has run out.
    void next()
    {
        // step counts actions started; an empty script goes straight to the orderly close.
        if (step == script.m_actions.size()) {
            closeGracefully();
            return;
        }
        const Script::Action &action = script.m_actions[step++];
        auto self = shared_from_this();
        switch (action.kind) {
        case Script::Kind::Send:
            // The bytes belong to the const script, which self keeps alive until the write
            // completes.
            asio::async_write(socket, asio::buffer(action.bytes.constData(), action.bytes.size()),
                              [self](error_code error, std::size_t) { self->afterStep(error); });
            return;
        case Script::Kind::Stream:
            // One block of whole copies, sent again and again; the last piece is cut to fit.
            block.clear();
            // A 10-byte pattern fills a block of 6554 copies, 65540 bytes. An empty pattern sets
            // streamTotal to 0, so streamOn moves on without dividing by zero.
            while (!action.bytes.isEmpty() && block.size() < 64 * 1024)
                block += action.bytes;
            pattern = action.bytes.size();
            streamed = 0;
            streamTotal = action.bytes.isEmpty() ? 0 : action.total;
            streamOn();
            return;
        case Script::Kind::Delay:
            timer.expires_after(std::chrono::milliseconds(action.ms));
            timer.async_wait([self](error_code error) { self->afterStep(error); });
            return;
        case Script::Kind::HoldOpen:
            readUntilClosed();
            return;
        case Script::Kind::Close:
            closeGracefully();
            return;
        case Script::Kind::Reset: {
            error_code ignored;
            // Linger on with a zero timeout makes the close in finish() send RST instead of FIN.
            socket.set_option(asio::socket_base::linger(true, 0), ignored);
            finish();
            return;
        }
        }
    }

    void afterStep(error_code error)
    {
        if (error)
            finish();
        else
            next();
    }

    void streamOn()
    {
        if (streamed >= streamTotal) {
            next();
            return;
        }
        // Because the block starts on a pattern boundary, starting at streamed % pattern continues
        // the pattern: a 10-byte pattern with 65543 streamed resumes at offset 3.
        const qint64 offset = streamed % pattern;
        const std::size_t n =
            std::size_t(qMin<qint64>(block.size() - offset, streamTotal - streamed));
        asio::async_write(socket, asio::buffer(block.constData() + offset, n),
                          [self = shared_from_this()](error_code error, std::size_t written) {
                              if (error) {
                                  self->finish();
                                  return;
                              }
                              self->streamed += qint64(written);
                              self->streamOn();
                          });
    }

    // Records what the client sends until it closes (or the server stops).
    void readUntilClosed()
    {
        socket.async_read_some(
            asio::buffer(buffer), [self = shared_from_this()](error_code error, std::size_t n) {
                if (error) {
                    // Cancelling stops closeGracefully's two-second timer from keeping self alive;
                    // its handler then sees an error and does nothing.
                    self->timer.cancel();
                    self->finish();
                    return;
                }
                self->server.record(self->index, QByteArray(self->buffer.data(), qsizetype(n)));
                self->readUntilClosed();
            });
    }

    // Half-closes, then reads until the client closes too (for two seconds at most): closing a
    // socket with unread input would send a reset that can destroy the reply in flight.
    void closeGracefully()
    {
        error_code ignored;
        socket.shutdown(tcp::socket::shutdown_send, ignored);
        timer.expires_after(std::chrono::seconds(2));
        timer.async_wait([self = shared_from_this()](error_code error) {
            // Only a real expiry finishes here; a cancelled wait means the read side already has.
            if (!error)
                self->finish();
        });
        readUntilClosed();
    }

    void finish()
    {
        // Both the read error and the timer can get here, so the flag keeps m_connectionsEnded
        // from counting one connection twice.
        if (ended)
            return;
        ended = true;
        error_code ignored;
        socket.close(ignored);
        server.connectionEnded();
    }

    ScriptedServer &server;
    tcp::socket socket;
    asio::steady_timer timer;
    const int index;
    const Script script;
    std::size_t step = 0;
    // Shared by head reads and readUntilClosed, which never have a read pending at the same time.
    std::array<char, 4096> buffer{};
    QByteArray seen;
    qsizetype wanted = -1; // total bytes of head and body, once the head is complete
    QByteArray block;
    qint64 pattern = 0;
    qint64 streamed = 0;
    qint64 streamTotal = 0;
    bool ended = false;
};

ScriptedServer::ScriptedServer()
    : m_network(std::make_unique<Network>())
{
    error_code error;
    // Port 0 lets the system pick a free port.
    const tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
    m_network->acceptor.open(loopback.protocol(), error);
    if (!error)
        m_network->acceptor.bind(loopback, error);
    if (!error)
        m_network->acceptor.listen(16, error);
    // On any failure m_port stays 0, isListening() is false and no thread starts.
    if (error)
        return;
    m_port = m_network->acceptor.local_endpoint(error).port();
    if (error) {
        m_port = 0;
        return;
    }
    accept();
    // accept() runs first so the io_context has work and run() does not return at once.
    m_ioThread = std::thread([this] { m_network->io.run(); });
}

ScriptedServer::~ScriptedServer()
{
    // Stops serving at once: connections held open or in a script end with the server.
    m_network->io.stop();
    // The thread is joined before m_network, which the thread runs, is destroyed.
    if (m_ioThread.joinable())
        m_ioThread.join();
}

void ScriptedServer::accept()
{
    m_network->acceptor.async_accept([this](error_code error, tcp::socket socket) {
        // Aborted means the acceptor is shutting down; any other error still re-arms accept.
        if (error == asio::error::operation_aborted)
            return;
        if (!error) {
            Script script;
            int index = 0;
            {
                std::lock_guard lock(m_mutex);
                // A queued script is used once; the default is copied and serves every later
                // connection; with neither, the empty script closes right after the head.
                if (!m_queue.empty()) {
                    script = m_queue.front();
                    m_queue.erase(m_queue.begin());
                } else if (m_default) {
                    script = *m_default;
                }
                // Indices follow accept order and match the slot appended here, which record()
                // later fills.
                index = int(m_requests.size());
                m_requests.append(QByteArray());
            }
            std::make_shared<Connection>(*this, std::move(socket), index, std::move(script))
                ->readHead();
        }
        accept();
    });
}

void ScriptedServer::headRead()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_headsRead;
    }
    // Notifying after unlocking lets woken waiters take the mutex at once.
    m_changed.notify_all();
}

void ScriptedServer::connectionEnded()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_connectionsEnded;
    }
    m_changed.notify_all();
}

QString ScriptedServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void ScriptedServer::enqueue(const Script &script)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(script);
}

void ScriptedServer::setDefaultScript(const Script &script)
{
    std::lock_guard lock(m_mutex);
    m_default = std::make_unique<Script>(script);
}

int ScriptedServer::connectionCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

QByteArray ScriptedServer::request(int index) const
{
    std::lock_guard lock(m_mutex);
    // An index out of range gives an empty array rather than failing.
    return index >= 0 && index < m_requests.size() ? m_requests.at(index) : QByteArray();
}

QList<QByteArray> ScriptedServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool ScriptedServer::waitForRequests(int count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // The counts run over the server's whole life, so count is a total, not a number new since the
    // call.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_headsRead >= count; });
}

bool ScriptedServer::waitForEndedConnections(int count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_connectionsEnded >= count; });
}

void ScriptedServer::record(int index, const QByteArray &bytes)
{
    std::lock_guard lock(m_mutex);
    // The slot exists before its Connection is made, so index is always in range.
    m_requests[index] += bytes;
}
