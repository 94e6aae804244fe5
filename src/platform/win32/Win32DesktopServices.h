#pragma once

#include "platform/DesktopServices.h"

#include <windows.h>

// Hands text to the shell's "open" verb exactly as written (ShellExecuteW), with owner as the
// window of any message the shell shows; owner may be none. False when nothing was started.
bool ShellOpen(const QString &text, HWND owner);

// Links and local files through the shell's "open" verb, each as written with its owner window;
// the clipboard through Qt's.
class Win32DesktopServices : public DesktopServices
{
public:
    bool openLink(const QString &link, WId owner) override;
    bool openPath(const QString &path, WId owner) override;
    void setClipboardText(const QString &text) override;
    QString clipboardText() const override;
};
