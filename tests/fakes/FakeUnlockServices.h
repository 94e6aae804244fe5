/*
 * Gives each identity answer from a fixed field unless the matching per-name function is set, in
 * which case that function decides for each file name or request. Every call first writes a line
 * to the shared `events` list, so a test can check its order against other fakes logging to the
 * same list. Requests sent and waits asked for are kept in `requests` and `delays`.
 */
#pragma once

#include "unlock/UnlockServices.h"

#include <QList>
#include <QStringList>

#include <functional>

// Fixed answers for the unlock of one document; records what was asked, and
// logs every call to `events` (when given). delay() returns at once.
class FakeUnlockServices : public UnlockServices
{
public:
    explicit FakeUnlockServices(QStringList *events = nullptr)
        : events(events)
    {}

    std::optional<QString> documentID(const QString &fileName) override
    {
        log(QStringLiteral("documentID ") + fileName);
        // A set DocumentIDFor wins over DocumentID; either may yield std::nullopt for a document
        // whose ID cannot be read.
        return DocumentIDFor ? DocumentIDFor(fileName) : DocumentID;
    }
    std::optional<QString> serviceID(const QString &fileName) override
    {
        log(QStringLiteral("serviceID ") + fileName);
        return ServiceIDFor ? ServiceIDFor(fileName) : ServiceID;
    }
    QString diskID() override
    {
        log(QStringLiteral("diskID"));
        return DiskID;
    }
    QString userID() override
    {
        log(QStringLiteral("userID"));
        return UserID;
    }
    QString hostID() override
    {
        log(QStringLiteral("hostID"));
        return HostID;
    }
    QString sendRequest(const QString &request) override
    {
        log(QStringLiteral("send ") + request);
        requests.append(request);
        // The request is recorded before the reply is chosen, so it is kept even when ReplyFor is
        // set.
        return ReplyFor ? ReplyFor(request) : Reply;
    }
    void delay(int msec) override
    {
        log(QStringLiteral("delay %1").arg(msec));
        // Nothing waits: the test runs at full speed and reads the asked-for waits from `delays`,
        // in order.
        delays.append(msec);
    }

    std::optional<QString> DocumentID = QStringLiteral("DOC-1");
    // Defaults to an empty string, which is distinct from std::nullopt.
    std::optional<QString> ServiceID = QString();
    std::function<std::optional<QString>(const QString &)> DocumentIDFor;
    std::function<std::optional<QString>(const QString &)> ServiceIDFor;
    QString DiskID = QStringLiteral("1234567890");
    QString UserID = QStringLiteral("alice");
    QString HostID = QStringLiteral("desk-7");
    QString Reply = QStringLiteral("RetVal=0&Message=ok");
    std::function<QString(const QString &)> ReplyFor;

    QStringList requests;
    QList<int> delays;
    QStringList *events = nullptr;

private:
    // With no list given, calls are not logged at all.
    void log(const QString &event)
    {
        if (events)
            events->append(event);
    }
};
