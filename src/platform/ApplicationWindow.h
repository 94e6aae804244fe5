#pragma once

#include <QString>

#include <memory>

// Window-class name of every copy's application window.
inline constexpr char ApplicationWindowClass[] = "KelvaroApplication";

// The hidden top-level window that stands for this copy of the program: the only window with
// the class name ApplicationWindowClass and the application title as its text. The window
// search of other copies finds it, and asks through it to bring this copy to the front. Made
// once, after the application object and before the main window; never shown.
class ApplicationWindow
{
public:
    virtual ~ApplicationWindow() = default;

    // Brings this copy to the front: its modal window while one is open (the about box), else
    // its main window; a minimised window is restored instead of raised. activationToken is the
    // desktop's token of the start that asked (may be empty), for desktops that move windows
    // only with one.
    virtual void activateCopy(const QString &activationToken) = 0;
};

// This copy's application window on the desktop the program runs on. Needs a QGuiApplication.
std::unique_ptr<ApplicationWindow> CreateApplicationWindow(const QString &title);
