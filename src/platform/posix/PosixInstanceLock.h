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
// anything in it is used (LockFolder says where the lock goes when the session's folder fails it).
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

    // The folder of the lock: the first of these that is a folder of this user's own, closed to
    // everybody else (IsPrivateFolder), so that nobody else can take, hold or answer for the lock:
    //  - the runtime folder (XDG_RUNTIME_DIR), when one is given;
    //  - "kelvaro-<uid>" in the temporary folder, made (mode 0700) when missing;
    //  - "lock-<host>" in the program's own state folder (stateDir), made (mode 0700, with the
    //    folders above it) when missing: another account may have made the one in the temporary
    //    folder first, or left it open, and none can make a folder in this user's home. The host
    //    is in its name because a home may be shared by several machines.
    // Every start of the same user and host finds the same folder, also two that start at the
    // same moment: each folder is made by one atomic mkdir and then checked, never replaced.
    // Empty when none of them is private.
    static QString LockFolder(const QString &runtimeDir, const QString &temporaryDir,
                              const QString &stateDir, uint uid);
    // LockFolder for this process: $XDG_RUNTIME_DIR, the temporary folder, the state folder
    // (${XDG_STATE_HOME:-~/.local/state}/Quorvane/Relicor, where the program keeps its log) and
    // the effective user.
    static QString LockFolderForThisUser();
    // Whether path names a folder of this effective user's own that nobody else may enter or
    // change: not a symbolic link, owned by the user, no permission for group or others.
    static bool IsPrivateFolder(const QString &path);
    // Makes the folder path (mode 0700) unless something is there already; true when path is then
    // a private folder (IsPrivateFolder). What another account put there is left alone.
    static bool MakePrivateFolder(const QString &path);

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
