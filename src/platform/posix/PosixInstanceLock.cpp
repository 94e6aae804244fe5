#include "platform/posix/PosixInstanceLock.h"

#include "hostinfo/PlatformPaths.h"
#include "platform/PlatformLog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char RequestWord[] = "activate";
// Between two attempts to take the lock or reach its holder: a holder that is between taking
// the lock and listening takes no longer than this to settle.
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

QString PosixInstanceLock::LockFolder(const QString &runtimeDir, const QString &temporaryDir,
                                      const QString &stateDir, uint uid)
{
    if (!runtimeDir.isEmpty()) {
        const QString folder = QDir::cleanPath(runtimeDir);
        if (IsPrivateFolder(folder))
            return folder;
        qCWarning(lcGuard) << "the runtime folder is not the user's own and closed to others; "
                              "the lock goes into a private folder of the program's own";
    }
    if (!temporaryDir.isEmpty()) {
        const QString folder =
            QDir::cleanPath(temporaryDir + QStringLiteral("/kelvaro-%1").arg(uid));
        // Made private from the start; one that is there already is checked before it is used.
        if (MakePrivateFolder(folder))
            return folder;
    }
    if (!stateDir.isEmpty()) {
        QString host = QSysInfo::machineHostName();
        host.replace(QLatin1Char('/'), QLatin1Char('_'));
        if (host.isEmpty())
            host = QStringLiteral("localhost");
        const QString folder = QDir::cleanPath(stateDir + QStringLiteral("/lock-") + host);
        QDir().mkpath(QDir::cleanPath(stateDir));
        if (MakePrivateFolder(folder))
            return folder;
    }
    return {};
}

QString PosixInstanceLock::LockFolderForThisUser()
{
    return LockFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(),
                      UserStateFolder() + QStringLiteral("/Quorvane/Relicor"), geteuid());
}

bool PosixInstanceLock::MakePrivateFolder(const QString &path)
{
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    if (IsPrivateFolder(path))
        return true;
    qCWarning(lcGuard) << "a folder for the lock is there already but is not the user's own and "
                          "closed to others; it is left alone";
    return false;
}

bool PosixInstanceLock::IsPrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat status
    {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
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

PosixInstanceLock::PosixInstanceLock(const QString &folder, const QString &program,
                                     PeerCheck peerCheck, QObject *parent)
    : InstanceLock(parent)
    , m_lockFile(folder + QLatin1Char('/') + program + QStringLiteral(".lock"))
    , m_socket(folder + QLatin1Char('/') + program + QStringLiteral(".socket"))
    , m_peerCheck(peerCheck ? std::move(peerCheck) : PeerCheck(SameEffectiveUser))
{
    // Anything in a folder that others may enter or change could be theirs: no lock there.
    if (!IsPrivateFolder(folder)) {
        qCWarning(lcGuard) << "no lock: its folder is missing, or not the user's own and closed "
                              "to others; the window search decides";
        return;
    }
    m_lockDescriptor = ::open(QFile::encodeName(m_lockFile).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (m_lockDescriptor < 0) {
        const int error = errno;
        qCWarning(lcGuard).noquote()
            << "no lock: its file cannot be opened -" << qt_error_string(error);
        return;
    }
    struct stat status
    {};
    if (::fstat(m_lockDescriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != geteuid()) {
        qCWarning(lcGuard) << "no lock: its file is no regular file of the user's own";
        ::close(m_lockDescriptor);
        m_lockDescriptor = -1;
        return;
    }

    const QDeadlineTimer deadline(ReachLimitMs);
    for (;;) {
        if (tryLock()) {
            m_state = State::Held;
            listen();
            return;
        }
        if (m_state == State::Unavailable)
            return;
        // Held: by a copy that has its socket up, or one about to have it. A holder that ends
        // meanwhile leaves the lock to be taken on the next round.
        m_holder.connectToServer(m_socket);
        if (m_holder.waitForConnected(
                static_cast<int>(qMax<qint64>(qMin<qint64>(deadline.remainingTime(), 100), 1)))) {
            if (!m_peerCheck(m_holder.socketDescriptor())) {
                qCWarning(lcGuard) << "the copy holding the lock runs as another user";
                m_holder.abort();
                m_state = State::Unavailable;
            }
            return;
        }
        m_holder.abort();
        if (deadline.hasExpired()) {
            // The lock is held but its holder cannot be reached: it runs, stuck or not, so
            // this copy does not.
            qCWarning(lcGuard) << "the copy holding the lock did not answer within" << ReachLimitMs
                               << "ms";
            return;
        }
        QThread::msleep(RetryPauseMs);
    }
}

PosixInstanceLock::~PosixInstanceLock()
{
    // The socket goes before the lock: the next holder makes its own only once it has the lock.
    m_server.close();
    if (m_lockDescriptor >= 0)
        ::close(m_lockDescriptor);
}

bool PosixInstanceLock::tryLock()
{
    if (::flock(m_lockDescriptor, LOCK_EX | LOCK_NB) == 0)
        return true;
    const int error = errno;
    m_state = error == EWOULDBLOCK || error == EINTR ? State::HeldElsewhere : State::Unavailable;
    if (m_state == State::Unavailable)
        qCWarning(lcGuard).noquote() << "no lock: it cannot be taken -" << qt_error_string(error);
    return false;
}

void PosixInstanceLock::listen()
{
    // Whatever lies where the socket goes was left by a holder that is gone: only the holder of
    // the lock makes the socket. A holder that cannot listen still runs; later copies then find
    // it by the window search.
    QLocalServer::removeServer(m_socket);
    if (m_server.listen(m_socket))
        connect(&m_server, &QLocalServer::newConnection, this,
                &PosixInstanceLock::acceptConnections);
    else
        qCWarning(lcGuard).noquote()
            << "later copies cannot ask this one to come forward:" << m_server.errorString();
}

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
    return std::make_unique<PosixInstanceLock>(PosixInstanceLock::LockFolderForThisUser(), program);
}
