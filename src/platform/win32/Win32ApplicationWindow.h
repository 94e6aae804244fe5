#pragma once

#include "platform/ApplicationWindow.h"

#include <QObject>

#include <windows.h>

// Message another copy posts to this copy's application window to have it come to the front
// (RegisterWindowMessageW).
inline constexpr wchar_t ActivateCopyMessageName[] = L"KelvaroActivateCopy";

// The application window as a hidden top-level window of its own class
// (ApplicationWindowClass), titled with the application title. The program's main window, a
// top-level window of type Qt::Window without a transient parent, is owned by it from the moment
// its native window exists, and keeps a taskbar button of its own (WS_EX_APPWINDOW).
class Win32ApplicationWindow : public QObject, public ApplicationWindow
{
    Q_OBJECT
public:
    explicit Win32ApplicationWindow(const QString &title);
    ~Win32ApplicationWindow() override;

    // This copy's application window while it exists, otherwise nullptr.
    static Win32ApplicationWindow *instance();

    HWND handle() const { return m_window; }

    // The window of this copy that was active last (its about box while one is open), else its
    // main window, comes to the top; restored when minimised, else made the foreground window.
    void activateCopy(const QString &activationToken = {}) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adopt(HWND mainWindow);

    HWND m_window = nullptr;
};
