#pragma once

#include "platform/DesktopServices.h"

// Web and mail links through the desktop's URL handlers (xdg-open and
// friends, via Qt), the clipboard through the session's selection owner.
class PosixDesktopServices : public DesktopServices
{
public:
    bool openUrl(const QUrl &url) override;
    void setClipboardText(const QString &text) override;
    QString clipboardText() const override;
};
