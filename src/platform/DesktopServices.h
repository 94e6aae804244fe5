#pragma once

#include <QString>
#include <QUrl>

#include <memory>

// Hand-overs to the desktop: web pages and mail links to the user's default
// programs, text to the clipboard.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    // Opens a web address or mailto: link in the default program. False when
    // nothing could be started.
    virtual bool openUrl(const QUrl &url) = 0;

    virtual void setClipboardText(const QString &text) = 0;
    virtual QString clipboardText() const = 0;
};

// The desktop of the running session. Needs a QGuiApplication.
std::unique_ptr<DesktopServices> CreateDesktopServices();
