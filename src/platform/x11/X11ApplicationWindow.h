#pragma once

#include <QWindow>

#include <memory>

class QAbstractNativeEventFilter;

// The hidden top-level window that stands for this copy of the program: the only window with
// the class name ApplicationWindowClass, and with the application title as its text. Other
// copies find it and ask through it to be brought to the front. Create it once, after the
// application object and before the main window; it is never shown.
class ApplicationWindow : public QWindow
{
    Q_OBJECT
public:
    explicit ApplicationWindow(const QString &title);
    ~ApplicationWindow() override;

    // This copy's application window while it exists, otherwise nullptr.
    static ApplicationWindow *instance();

    // How long activation may take before the window asks for attention instead.
    static constexpr int ActivationGraceMs = 500;

    // Brings this copy to the front: its modal window while one is open (the about box), else
    // its main window; a minimised window is restored instead of raised. On Wayland only the
    // compositor moves windows: it is handed the activation token of the start that asked, where
    // the toolkit can pass one on, and a window that has not become active soon after asks for
    // attention.
    void activateCopy(const QString &activationToken = {});

signals:
    // Another copy asked for this one to come to the front (emitted before activateCopy acts).
    void activationRequested();

private:
    std::unique_ptr<QAbstractNativeEventFilter> m_activationFilter;
};

// Window-class name of every copy's application window.
inline constexpr char ApplicationWindowClass[] = "KelvaroApplication";
