#include "platform/posix/PosixInstanceLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr char RequestWord[] = "activate";
// Between two attempts to bind or reach the holder: a holder that is between binding and
// listening, or one that has just ended, takes no longer than this to settle.
constexpr int RetryPauseMs = 20;

bool SameEffectiveUser(qintptr socketDescriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                   &length) != 0)
        return false;
    return length == sizeof credentials && credentials.uid == geteuid();
}

bool PrintableToken(const QByteArray &token)
{
    for (const char c : token) {
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}
} // namespace

QString PosixInstanceLock::NameFor(const QString &program, uint uid, const QString &runtimeDir)
{
    QString folder;
    if (!runtimeDir.isEmpty()) {
        folder = QFileInfo(runtimeDir).canonicalFilePath();
        if (folder.isEmpty())
            folder = QDir::cleanPath(runtimeDir);
    }
    const QByteArray digest =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("%1-%2-%3").arg(program).arg(uid).arg(QString::fromLatin1(digest));
}

QString PosixInstanceLock::NameForThisUser(const QString &program)
{
    return NameFor(program, geteuid(), qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

QByteArray PosixInstanceLock::ActivationRequest(const QString &token)
{
    QByteArray request(RequestWord);
    const QByteArray bytes = token.toUtf8();
    if (!bytes.isEmpty() && PrintableToken(bytes) && bytes.size() < MaxRequestBytes / 2)
        request += ' ' + bytes;
    return request + '\n';
}

bool PosixInstanceLock::ParseActivationRequest(const QByteArray &line, QString *token)
{
    if (!line.endsWith('\n'))
        return false;
    const QByteArray request = line.chopped(1);
    const QByteArray word(RequestWord);
    if (request == word) {
        token->clear();
        return true;
    }
    if (!request.startsWith(word + ' '))
        return false;
    const QByteArray value = request.mid(word.size() + 1);
    *token = PrintableToken(value) ? QString::fromLatin1(value) : QString();
    return true;
}

PosixInstanceLock::PosixInstanceLock(const QString &name, PeerCheck peerCheck, QObject *parent)
    : InstanceLock(parent)
    , m_name(name)
    , m_peerCheck(peerCheck ? std::move(peerCheck) : PeerCheck(SameEffectiveUser))
{
    m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    m_holder.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    const QDeadlineTimer deadline(ReachLimitMs);
    for (;;) {
        if (m_server.listen(m_name)) {
            m_state = State::Held;
            connect(&m_server, &QLocalServer::newConnection, this,
                    &PosixInstanceLock::acceptConnections);
            return;
        }
        if (m_server.serverError() != QAbstractSocket::AddressInUseError) {
            // No lock to be had on this machine; a copy that cannot lock runs.
            m_state = State::Unavailable;
            return;
        }
        // Held: find out by whom. A refused connection means the holder is between binding
        // and listening, or has just ended and the name is free again.
        m_holder.connectToServer(m_name);
        if (m_holder.waitForConnected(
                static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1)))) {
            m_state = m_peerCheck(m_holder.socketDescriptor()) ? State::HeldElsewhere
                                                               : State::Unavailable;
            if (m_state == State::Unavailable)
                m_holder.abort();
            return;
        }
        m_holder.abort();
        if (deadline.hasExpired()) {
            // The name is held but its holder cannot be reached: it runs, stuck or not, so
            // this copy does not.
            m_state = State::HeldElsewhere;
            return;
        }
        QThread::msleep(RetryPauseMs);
    }
}

PosixInstanceLock::~PosixInstanceLock() = default;

bool PosixInstanceLock::requestActivation(const QString &token)
{
    if (m_holder.state() != QLocalSocket::ConnectedState)
        return false;
    m_holder.write(ActivationRequest(token));
    const bool sent = m_holder.waitForBytesWritten(ReachLimitMs);
    m_holder.disconnectFromServer();
    return sent;
}

void PosixInstanceLock::acceptConnections()
{
    while (QLocalSocket *peer = m_server.nextPendingConnection()) {
        if (!m_peerCheck(peer->socketDescriptor())) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readRequest(peer); });
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        // A peer that never finishes its request does not keep its connection.
        QTimer::singleShot(RequestLimitMs, peer, [peer] { peer->abort(); });
        readRequest(peer);
    }
}

void PosixInstanceLock::readRequest(QLocalSocket *peer)
{
    if (!peer->canReadLine()) {
        if (peer->bytesAvailable() >= MaxRequestBytes)
            peer->abort();
        return;
    }
    const QByteArray line = peer->readLine(MaxRequestBytes);
    peer->disconnectFromServer();
    QString token;
    if (ParseActivationRequest(line, &token))
        emit activationRequested(token);
}

std::unique_ptr<InstanceLock> CreateInstanceLock(const QString &program)
{
    return std::make_unique<PosixInstanceLock>(PosixInstanceLock::NameForThisUser(program));
}
