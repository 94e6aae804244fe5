#pragma once

#include <QString>

// What the unlock of one document needs of the window: the status lines of the
// processing page, the online indicator and a way to keep the window painting.
class UnlockView
{
public:
    virtual ~UnlockView() = default;
    virtual void clearStatus() = 0;                      // memProcessStatus emptied
    virtual void addStatusLine(const QString &line) = 0; // one more line in memProcessStatus
    virtual void setOnline(bool online) = 0;             // imgOnlineStatus: imgOnline or imgOffline
    virtual void pump() = 0;                             // let pending window events run once
};
