#pragma once

#include "platform/DesktopServices.h"

#include <windows.h>

// Hands text to the shell's "open" verb exactly as written (ShellExecuteW), with owner as the
// window of any message the shell shows; owner may be none. False when nothing was started.
bool ShellOpen(const QString &text, HWND owner);

// Web and mail links through the shell's "open" verb, the clipboard through Qt's.
class Win32DesktopServices : public DesktopServices
{
public:
    bool openUrl(const QUrl &url) override;
    void setClipboardText(const QString &text) override;
    QString clipboardText() const override;
};
