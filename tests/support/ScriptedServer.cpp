#include "ScriptedServer.h"

#include <QScopeGuard>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

constexpr QByteArrayView kHeadEnd("\r\n\r\n");

// Returns the Content-Length announced in a request head, or 0.
qsizetype announcedBodyLength(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        if (line.left(colon).trimmed().toLower() == "content-length") {
            bool ok = false;
            const qsizetype n = line.mid(colon + 1).trimmed().toLongLong(&ok);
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

ScriptedServer::ScriptedServer()
{
    if (::pipe2(m_wakePipe, O_CLOEXEC) != 0)
        return;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        ::close(fd);
        return;
    }
    m_port = ntohs(addr.sin_port);
    m_listenFd = fd;
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

ScriptedServer::~ScriptedServer()
{
    if (m_wakePipe[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const auto written = ::write(m_wakePipe[1], &byte, 1);
    }
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (std::thread &t : workers)
        t.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    for (int fd : m_wakePipe) {
        if (fd >= 0)
            ::close(fd);
    }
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
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_headsRead >= count; });
}

bool ScriptedServer::waitForEndedConnections(int count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_connectionsEnded >= count; });
}

void ScriptedServer::acceptLoop()
{
    for (;;) {
        if (!waitFor(m_listenFd, POLLIN))
            return;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        Script script;
        if (!m_queue.empty()) {
            script = m_queue.front();
            m_queue.erase(m_queue.begin());
        } else if (m_default) {
            script = *m_default;
        }
        const int index = int(m_requests.size());
        m_requests.append(QByteArray());
        m_workers.emplace_back([this, fd, index, script] { serve(fd, index, script); });
    }
}

void ScriptedServer::record(int index, const QByteArray &bytes)
{
    std::lock_guard lock(m_mutex);
    m_requests[index] += bytes;
}

// Waits until fd is ready for `events`; false once the server is stopping (or poll fails).
bool ScriptedServer::waitFor(int fd, short events) const
{
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        return fds[1].revents == 0;
    }
}

bool ScriptedServer::pauseFor(int ms) const
{
    pollfd wake{m_wakePipe[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return true;
        const int rc = ::poll(&wake, 1, int(left));
        if (rc > 0)
            return false; // the server is stopping
    }
}

bool ScriptedServer::readHead(int fd, int index)
{
    QByteArray seen;
    qsizetype wanted = -1; // total bytes of head and body, once the head is complete
    char buffer[4096];
    while (wanted < 0 || seen.size() < wanted) {
        if (!waitFor(fd, POLLIN))
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        const QByteArray piece(buffer, n);
        seen += piece;
        record(index, piece);
        if (wanted < 0) {
            const qsizetype end = seen.indexOf(kHeadEnd);
            if (end >= 0)
                wanted = end + kHeadEnd.size() + announcedBodyLength(seen.left(end));
        }
    }
    return true;
}

bool ScriptedServer::sendAll(int fd, const QByteArray &bytes) const
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (!waitFor(fd, POLLOUT))
            return false;
        const ssize_t n = ::send(fd, bytes.constData() + at, size_t(bytes.size() - at),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return false;
        }
        at += n;
    }
    return true;
}

bool ScriptedServer::sendStream(int fd, const QByteArray &pattern, qint64 total) const
{
    if (pattern.isEmpty())
        return true;
    // One block of whole copies, sent again and again; the last piece is cut to fit.
    QByteArray block;
    while (block.size() < 64 * 1024)
        block += pattern;
    qint64 sent = 0;
    while (sent < total) {
        const qint64 offset = sent % pattern.size();
        const qsizetype n = qsizetype(qMin<qint64>(block.size() - offset, total - sent));
        if (!sendAll(fd, QByteArray::fromRawData(block.constData() + offset, n)))
            return false;
        sent += n;
    }
    return true;
}

void ScriptedServer::holdOpen(int fd, int index)
{
    char buffer[4096];
    for (;;) {
        if (!waitFor(fd, POLLIN))
            return;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        record(index, QByteArray(buffer, n));
    }
}

// Half-closes, then reads until the client closes too (briefly): closing a socket
// with unread input would send a reset that can destroy the reply in flight.
void ScriptedServer::closeGracefully(int fd, int index)
{
    ::shutdown(fd, SHUT_WR);
    char buffer[4096];
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            break;
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        const int rc = ::poll(fds, 2, int(left));
        if (rc <= 0 || fds[1].revents)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        record(index, QByteArray(buffer, n));
    }
    ::close(fd);
}

void ScriptedServer::serve(int fd, int index, Script script)
{
    const auto ended = qScopeGuard([this] {
        {
            std::lock_guard lock(m_mutex);
            ++m_connectionsEnded;
        }
        m_changed.notify_all();
    });
    const bool headRead = readHead(fd, index);
    {
        std::lock_guard lock(m_mutex);
        ++m_headsRead;
    }
    m_changed.notify_all();
    if (!headRead) {
        ::close(fd);
        return;
    }
    for (const Script::Action &action : script.m_actions) {
        switch (action.kind) {
        case Script::Kind::Send:
            if (!sendAll(fd, action.bytes)) {
                ::close(fd);
                return;
            }
            break;
        case Script::Kind::Stream:
            if (!sendStream(fd, action.bytes, action.total)) {
                ::close(fd);
                return;
            }
            break;
        case Script::Kind::Delay:
            if (!pauseFor(action.ms)) {
                ::close(fd);
                return;
            }
            break;
        case Script::Kind::HoldOpen:
            holdOpen(fd, index);
            ::close(fd);
            return;
        case Script::Kind::Close:
            closeGracefully(fd, index);
            return;
        case Script::Kind::Reset: {
            const linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            ::close(fd);
            return;
        }
        }
    }
    closeGracefully(fd, index);
}
