#pragma once

#include <QObject>
#include <QString>

#include <memory>

// The lock that lets one copy of the program run per user and session. Of any number of copies
// started at once exactly one takes it; the lock goes with its holder, however that ends. The
// holder hears later copies' requests to come to the front through it.
class InstanceLock : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Held,          // this copy holds the lock and runs
        HeldElsewhere, // another copy of this user holds it: this one must end
        Unavailable,   // the lock cannot be had: the window search decides instead
    };

    using QObject::QObject;

    virtual State state() const = 0;
    // True when this copy must end because another copy of the same user runs.
    bool anotherCopyRuns() const { return state() == State::HeldElsewhere; }

    // From a copy that does not hold the lock: asks the holder to come to the front, with the
    // desktop's activation token of this start (may be empty). A busy holder does not keep this
    // copy waiting. False when the holder could not be reached.
    virtual bool requestActivation(const QString &token) = 0;

signals:
    // In the holder: a copy of the same user asked it to come to the front.
    void activationRequested(const QString &token);
};

// Takes this user's lock for program in the session the program runs in, or finds out who holds
// it.
std::unique_ptr<InstanceLock> CreateInstanceLock(const QString &program);
