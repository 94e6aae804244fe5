/*
 * Opens links and local paths through the shell's open verb, and reads and writes clipboard text
 * through Qt. openLink and openPath both go through ShellOpen, which turns the ShellExecuteW
 * result into true or false; openPath first makes the path absolute and native.
 */
#include "platform/win32/Win32DesktopServices.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <shellapi.h>

bool ShellOpen(const QString &text, HWND owner)
{
    // Empty text returns false without asking the shell.
    if (text.isEmpty())
        return false;
    const HINSTANCE result =
        ::ShellExecuteW(owner, L"open", reinterpret_cast<const wchar_t *>(text.utf16()), nullptr,
                        nullptr, SW_SHOWNORMAL);
    // Values above 32 mean success; the rest are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool Win32DesktopServices::openLink(const QString &link, WId owner)
{
    return ShellOpen(link, reinterpret_cast<HWND>(owner));
}

bool Win32DesktopServices::openPath(const QString &path, WId owner)
{
    // An empty path returns false before it is made absolute.
    if (path.isEmpty())
        return false;
    // The shell takes "\" paths; a relative one is made absolute first.
    return ShellOpen(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                     reinterpret_cast<HWND>(owner));
}

void Win32DesktopServices::setClipboardText(const QString &text)
{
    // When clipboard() yields null, the write does nothing and the read below returns an empty
    // string.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString Win32DesktopServices::clipboardText() const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        return clipboard->text();
    return {};
}

std::unique_ptr<DesktopServices> CreateDesktopServices()
{
    return std::make_unique<Win32DesktopServices>();
}
