#pragma once

#include "platform/DesktopServices.h"

#include <QList>
#include <QUrl>

// Records what would have been handed to the desktop.
class FakeDesktopServices : public DesktopServices
{
public:
    QList<QUrl> openedUrls;
    bool openSucceeds = true;
    QString clipboard;
    int clipboardWrites = 0;

    bool openUrl(const QUrl &url) override
    {
        openedUrls.append(url);
        return openSucceeds;
    }
    void setClipboardText(const QString &text) override
    {
        clipboard = text;
        ++clipboardWrites;
    }
    QString clipboardText() const override { return clipboard; }
};
