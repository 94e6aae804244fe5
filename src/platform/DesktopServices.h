#pragma once

#include <QString>
#include <QtGui/qwindowdefs.h>

#include <memory>

// Hand-overs to the desktop: links and local files to the user's default programs, text to the
// clipboard.
class DesktopServices
{
public:
    // No window: the hand-over belongs to no window of the program.
    static constexpr WId NoOwner = 0;

    virtual ~DesktopServices() = default;

    // Hands a web address or mailto: link to its default program exactly as written: the text is
    // not parsed, completed or percent-encoded on the way. Which links may go is the caller's
    // decision. `owner` is the window any message of the desktop's belongs to. False when
    // nothing could be started.
    virtual bool openLink(const QString &link, WId owner) = 0;

    // Opens a local file or folder with its default program, as the file manager would. False
    // when nothing could be started.
    virtual bool openPath(const QString &path, WId owner) = 0;

    virtual void setClipboardText(const QString &text) = 0;
    virtual QString clipboardText() const = 0;
};

// The desktop of the running session. Needs a QGuiApplication.
std::unique_ptr<DesktopServices> CreateDesktopServices();
