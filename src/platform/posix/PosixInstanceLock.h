#pragma once

#include "platform/InstanceLock.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <functional>

// The lock that lets one copy of the program run per user and session: a local socket in
// Linux's abstract namespace, whose name the kernel frees when its holder ends however it ends
// (nothing on disk, nothing stale). Binding the name is taking the lock, so of any number of
// copies started at once exactly one gets it. The holder listens on the socket for later copies'
// requests to come to the front; a later copy connects to it to ask.
//
// Only a peer of the same user counts on either side: abstract names are visible to every user
// of the machine, so the holder ignores requests from other users, and a copy that finds the
// name held by another user does not talk to it (and runs, since it cannot take the lock).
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

    // The lock's name for program, user uid and runtime folder (XDG_RUNTIME_DIR): sessions with
    // another runtime folder (a test's private one) never meet. The folder enters as a digest of
    // its cleaned, canonical path, which keeps the name short enough for a socket address.
    static QString NameFor(const QString &program, uint uid, const QString &runtimeDir);
    // NameFor this process's effective user and $XDG_RUNTIME_DIR.
    static QString NameForThisUser(const QString &program);

    // A request to come to the front, with the desktop's activation token (may be empty), and
    // its reading; false for anything that is not such a request. A token with anything but
    // printable ASCII in it is dropped.
    static QByteArray ActivationRequest(const QString &token);
    static bool ParseActivationRequest(const QByteArray &line, QString *token);

    // Takes the lock, or finds out who holds it. An empty check means "same effective user",
    // asked of the kernel (SO_PEERCRED).
    explicit PosixInstanceLock(const QString &name, PeerCheck peerCheck = {},
                               QObject *parent = nullptr);
    ~PosixInstanceLock() override;

    State state() const override { return m_state; }

    // The request is left in the holder's socket, which reads it once its loop runs.
    bool requestActivation(const QString &token) override;

private:
    void acceptConnections();
    void readRequest(QLocalSocket *peer);

    QString m_name;
    PeerCheck m_peerCheck;
    State m_state = State::Unavailable;
    QLocalServer m_server;
    QLocalSocket m_holder; // the connection to the holder, in a copy that does not hold it
};
