#pragma once

#include "platform/InstanceLock.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <functional>

// The lock that lets one copy of the program run per user and session: an flock() on the file
// "<program>.lock" in a folder only this user can enter (the session's runtime folder). Taking
// the lock is the decision, so of any number of copies started at once exactly one gets it, and
// the kernel frees it when its holder ends however it ends. Nobody else can take or hold it:
// the folder is checked to be a real folder of this user's, closed to everybody else, before
// anything in it is used; a folder that fails the check leaves the lock unavailable.
//
// The holder listens on the local socket "<program>.socket" beside the lock for later copies'
// requests to come to the front; a later copy connects to it to ask. Only the holder of the lock
// makes the socket (replacing whatever a holder that was killed left there), so a socket file
// decides nothing, and a copy that finds the lock held but the socket not yet answering tries
// again.
class PosixInstanceLock : public InstanceLock
{
    Q_OBJECT
public:
    // Whether the process at the other end of a connected local socket may be talked to.
    using PeerCheck = std::function<bool(qintptr socketDescriptor)>;

    // How long a later copy tries to reach the holder, and how long the holder waits for a
    // connected peer to say what it wants.
    static constexpr int ReachLimitMs = 3000;
    static constexpr int RequestLimitMs = 5000;
    // The longest request line the holder reads; an activation token is far shorter.
    static constexpr qsizetype MaxRequestBytes = 4096;

    // The folder of the lock: the runtime folder (XDG_RUNTIME_DIR) when one is given, else the
    // private folder "kelvaro-<uid>" in the temporary folder, which is made (mode 0700) when it
    // is missing. Empty when there is none to be had.
    static QString LockFolder(const QString &runtimeDir, const QString &temporaryDir, uint uid);
    // LockFolder for this process: $XDG_RUNTIME_DIR, the temporary folder and the effective user.
    static QString LockFolderForThisUser();
    // Whether path names a folder of this effective user's own that nobody else may enter or
    // change: not a symbolic link, owned by the user, no permission for group or others.
    static bool IsPrivateFolder(const QString &path);

    // A request to come to the front, with the desktop's activation token (may be empty), and
    // its reading; false for anything that is not such a request. A token with anything but
    // printable ASCII in it is dropped.
    static QByteArray ActivationRequest(const QString &token);
    static bool ParseActivationRequest(const QByteArray &line, QString *token);

    // Takes program's lock in folder, or finds out that another copy holds it. An empty check
    // means "same effective user", asked of the kernel (SO_PEERCRED).
    PosixInstanceLock(const QString &folder, const QString &program, PeerCheck peerCheck = {},
                      QObject *parent = nullptr);
    // A holder closes its socket, then gives up the lock.
    ~PosixInstanceLock() override;

    State state() const override { return m_state; }

    // The request is left in the holder's socket, which reads it once its loop runs.
    bool requestActivation(const QString &token) override;

    QString lockFilePath() const { return m_lockFile; }
    QString socketPath() const { return m_socket; }

private:
    bool tryLock();
    void listen();
    void acceptConnections();
    void readRequest(QLocalSocket *peer);

    QString m_lockFile;
    QString m_socket;
    PeerCheck m_peerCheck;
    State m_state = State::Unavailable;
    int m_lockDescriptor = -1;
    QLocalServer m_server;
    QLocalSocket m_holder; // the connection to the holder, in a copy that does not hold it
};
