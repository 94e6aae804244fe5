#pragma once

#include <QString>

#include <optional>

// Everything the unlock of one document asks of the world outside the window:
// the document's identifiers, the machine's identifiers, the permission server
// and the pause. Tests replace it; DefaultUnlockServices is the real thing.
class UnlockServices
{
public:
    virtual ~UnlockServices() = default;
    // "" when the document carries no such identifier; std::nullopt when the
    // file could not be read while the value was read. The real reads run on a
    // worker while window events keep being handled, as the server request does.
    virtual std::optional<QString> documentID(const QString &fileName) = 0;
    virtual std::optional<QString> serviceID(const QString &fileName) = 0;
    // The three machine identifiers; "" when one cannot be obtained.
    virtual QString diskID() = 0;
    virtual QString userID() = 0;
    virtual QString hostID() = 0;
    // The reply text of one server request; "" on any failure. Window events keep
    // being handled while it waits.
    virtual QString sendRequest(const QString &request) = 0;
    // A pause during which window events keep being handled.
    virtual void delay(int msec) = 0;
};
