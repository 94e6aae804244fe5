#pragma once

#include "unlock/UnlockView.h"

#include <QStringList>

// The processing page as a list of lines; every call also lands in `events`
// (when given) so tests can check the order against other fakes.
class FakeUnlockView : public UnlockView
{
public:
    explicit FakeUnlockView(QStringList *events = nullptr)
        : events(events)
    {}

    void clearStatus() override
    {
        lines.clear();
        log(QStringLiteral("clear"));
    }
    void addStatusLine(const QString &line) override
    {
        lines.append(line);
        log(QStringLiteral("line: ") + line);
    }
    void setOnline(bool on) override
    {
        online = on;
        log(on ? QStringLiteral("online") : QStringLiteral("offline"));
    }
    void pump() override
    {
        ++pumps;
        log(QStringLiteral("pump"));
    }

    QStringList lines;
    bool online = false;
    int pumps = 0;
    QStringList *events = nullptr;

private:
    void log(const QString &event)
    {
        if (events)
            events->append(event);
    }
};
