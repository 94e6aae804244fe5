#pragma once

#include "platform/InstanceLock.h"

#include <windows.h>

// The lock that lets one copy of the program run per user and session: a named mutex in the
// session's own namespace, kInstanceMutexPrefix followed by the user's name. The copy that creates
// it holds it for its lifetime; the system removes it with the last handle, however the holder
// ends. A copy that finds it there yields. Where no mutex can be made the lock is unavailable
// and the window search alone decides.
//
// A later copy that starts before the holder has made its application window asks it to come
// forward once that window exists: it looks for the window of the application window's class
// and title again and again for a bounded time, and posts the holder the activation message.
class Win32InstanceLock : public InstanceLock
{
    Q_OBJECT
public:
    // How long a later copy looks for the holder's application window.
    static constexpr int SearchLimitMs = 10000;
    static constexpr int SearchStepMs = 50;

    // The running program's mutex for user (InstanceMutexName.h).
    static QString MutexName(const QString &user);

    // Takes the mutex name; title is the application window's text (the application title).
    Win32InstanceLock(const QString &name, const QString &title, QObject *parent = nullptr);
    ~Win32InstanceLock() override;

    State state() const override { return m_state; }
    bool requestActivation(const QString &token) override;

    QString mutexName() const { return m_name; }

private:
    QString m_name;
    QString m_title;
    State m_state = State::Unavailable;
    HANDLE m_mutex = nullptr;
};
