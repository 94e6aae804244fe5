#include "guard/RunningCopy.h"
#include "platform/win32/Win32ApplicationWindow.h"
#include "platform/win32/Win32InstanceLock.h"
#include "platform/win32/Win32WindowSystem.h"

#include "support/Gate.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QThread>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

// These tests make real windows: they run on the windows platform, under a display.

namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

QString unique(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

WindowHandle handle(HWND window)
{
    return static_cast<WindowHandle>(reinterpret_cast<quintptr>(window));
}

HWND nativeWindow(QWidget &widget)
{
    return reinterpret_cast<HWND>(widget.winId());
}

// The windows the desktop lists with this class name and title.
QList<WindowHandle> windowsNamed(const QString &className, const QString &title)
{
    Win32WindowSystem desktop;
    QList<WindowHandle> found;
    desktop.enumerateWindows([&](WindowHandle window) {
        if (desktop.className(window) == className && desktop.title(window) == title)
            found.append(window);
        return true;
    });
    return found;
}

void processEvents()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Handles events until done() holds; false when it still does not after a long while. The
// display server takes its time to carry out what the window manager asked for.
bool eventually(const std::function<bool()> &done)
{
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(10)) {
        QApplication::processEvents();
        if (done())
            return true;
    }
    return false;
}

} // namespace

TEST(Win32InstanceLock, OneHolderPerNameUntilItGoes)
{
    const QString name = QStringLiteral("Local\\") + unique("KelvaroTest-");
    auto first = std::make_unique<Win32InstanceLock>(name, QStringLiteral("Kelvaro"));
    EXPECT_EQ(first->state(), InstanceLock::State::Held);
    {
        const Win32InstanceLock second(name, QStringLiteral("Kelvaro"));
        EXPECT_EQ(second.state(), InstanceLock::State::HeldElsewhere);
        EXPECT_TRUE(second.anotherCopyRuns());
        // Another user's lock is another lock.
        const Win32InstanceLock otherUser(name + u'x', QStringLiteral("Kelvaro"));
        EXPECT_EQ(otherUser.state(), InstanceLock::State::Held);
    }
    // A copy that yielded keeps nothing of the holder's lock: once the holder goes, it is free.
    first.reset();
    const Win32InstanceLock third(name, QStringLiteral("Kelvaro"));
    EXPECT_EQ(third.state(), InstanceLock::State::Held);
    EXPECT_FALSE(third.anotherCopyRuns());
}

TEST(Win32InstanceLock, TheProgramsMutexNamesTheUser)
{
    EXPECT_EQ(Win32InstanceLock::MutexName(QStringLiteral("Søren")),
              QStringLiteral("Local\\Kelvaro-Søren"));
    const std::unique_ptr<InstanceLock> lock = CreateInstanceLock(QStringLiteral("kelvaro"));
    const auto *win32 = dynamic_cast<const Win32InstanceLock *>(lock.get());
    ASSERT_TRUE(win32);
    wchar_t user[300] = {};
    DWORD size = 300;
    ASSERT_TRUE(::GetUserNameW(user, &size));
    EXPECT_EQ(win32->mutexName(),
              QStringLiteral("Local\\Kelvaro-") + QString::fromWCharArray(user));
}

TEST(Win32InstanceLock, NoMutexMeansTheSearchDecides)
{
    // The name is taken by an object of another kind.
    const QString name = QStringLiteral("Local\\") + unique("KelvaroTest-");
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, wide(name));
    ASSERT_TRUE(event);
    const Win32InstanceLock lock(name, QStringLiteral("Kelvaro"));
    ::CloseHandle(event);
    EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
    EXPECT_FALSE(lock.anotherCopyRuns());
}

TEST(Win32InstanceLock, ALaterCopyReachesAHolderWhoseWindowComesLater)
{
    const QString name = QStringLiteral("Local\\") + unique("KelvaroTest-");
    const QString title = unique("Kelvaro-");
    const Win32InstanceLock holder(name, title);
    Win32InstanceLock later(name, title);
    ASSERT_EQ(later.state(), InstanceLock::State::HeldElsewhere);

    // The holder's application window appears only once the later copy has begun to ask; the
    // holder's thread reads its messages. Its window class is the program's (registered here
    // by the first application window of this process).
    {
        const Win32ApplicationWindow registersTheClass(unique("Kelvaro-"));
    }
    Gate asking;
    bool activationReceived = false;
    std::thread holderThread([&] {
        asking.wait();
        const std::wstring className = QString::fromLatin1(ApplicationWindowClass).toStdWString();
        const HWND window =
            ::CreateWindowExW(0, className.c_str(), wide(title), WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
        if (!window)
            return;
        const UINT activate = ::RegisterWindowMessageW(ActivateCopyMessageName);
        MSG message;
        // Until the request arrives, or for as long as the later copy may look.
        ::SetTimer(window, 1, Win32InstanceLock::SearchLimitMs * 2, nullptr);
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.message == activate && message.hwnd == window) {
                activationReceived = true;
                break;
            }
            if (message.message == WM_TIMER)
                break;
            ::DispatchMessageW(&message);
        }
        ::DestroyWindow(window);
    });
    asking.release();
    const bool reached = later.requestActivation(QString());
    holderThread.join();
    EXPECT_TRUE(reached);
    EXPECT_TRUE(activationReceived);
}

TEST(Win32InstanceLock, NobodyToAskWhenTheHolderHasGone)
{
    const QString name = QStringLiteral("Local\\") + unique("KelvaroTest-");
    const HANDLE holder = ::CreateMutexW(nullptr, FALSE, wide(name));
    ASSERT_TRUE(holder);
    Win32InstanceLock later(name, unique("Kelvaro-"));
    ASSERT_EQ(later.state(), InstanceLock::State::HeldElsewhere);
    ::CloseHandle(holder);
    EXPECT_FALSE(later.requestActivation(QString()));

    Win32InstanceLock self(QStringLiteral("Local\\") + unique("KelvaroTest-"), QString());
    ASSERT_EQ(self.state(), InstanceLock::State::Held);
    EXPECT_FALSE(self.requestActivation(QString()));
}

TEST(Win32ApplicationWindow, AHiddenTopLevelWindowOfItsOwnClassAndTitle)
{
    const QString title = unique("Kelvaro-");
    const QString className = QString::fromLatin1(ApplicationWindowClass);
    Win32WindowSystem desktop;
    {
        Win32ApplicationWindow application(title);
        ASSERT_TRUE(application.handle());
        EXPECT_EQ(Win32ApplicationWindow::instance(), &application);
        EXPECT_EQ(windowsNamed(className, title),
                  QList<WindowHandle>{handle(application.handle())});
        EXPECT_EQ(desktop.ownApplicationWindow(), handle(application.handle()));
        EXPECT_FALSE(::IsWindowVisible(application.handle()));
        EXPECT_FALSE(::GetParent(application.handle()));
    }
    EXPECT_TRUE(windowsNamed(className, title).isEmpty());
    EXPECT_EQ(desktop.ownApplicationWindow(), NoWindow);
    EXPECT_EQ(Win32ApplicationWindow::instance(), nullptr);
}

TEST(Win32ApplicationWindow, OwnsTheMainWindowWhichKeepsItsTaskbarButton)
{
    Win32ApplicationWindow application(unique("Kelvaro-"));
    QWidget main;
    main.resize(300, 200);
    main.show();
    processEvents();
    const HWND mainWindow = nativeWindow(main);
    EXPECT_EQ(::GetWindow(mainWindow, GW_OWNER), application.handle());
    EXPECT_TRUE(::GetWindowLongPtrW(mainWindow, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_TRUE(::IsWindowVisible(mainWindow));

    // A dialog of the main window stays the main window's.
    QDialog about(&main);
    about.show();
    processEvents();
    EXPECT_EQ(::GetWindow(nativeWindow(about), GW_OWNER), mainWindow);
    EXPECT_FALSE(::GetWindowLongPtrW(nativeWindow(about), GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

// The main window is destroyed by its toolkit, never by Windows with its owner: when the
// application window goes first, the main window keeps its handle and still answers.
TEST(Win32ApplicationWindow, TheMainWindowKeepsItsHandleWhenTheApplicationWindowGoes)
{
    auto application = std::make_unique<Win32ApplicationWindow>(unique("Kelvaro-"));
    QWidget main;
    main.resize(300, 200);
    main.show();
    processEvents();
    const HWND mainWindow = nativeWindow(main);
    ASSERT_EQ(::GetWindow(mainWindow, GW_OWNER), application->handle());

    application.reset();
    processEvents();
    EXPECT_TRUE(::IsWindow(mainWindow));
    EXPECT_EQ(nativeWindow(main), mainWindow);
    EXPECT_TRUE(::IsWindowVisible(mainWindow));
    main.hide();
    processEvents();
    EXPECT_TRUE(::IsWindow(mainWindow));
    EXPECT_FALSE(::IsWindowVisible(mainWindow));
}

TEST(Win32ApplicationWindow, ComesToTheFrontWhenAnotherCopyAsks)
{
    Win32ApplicationWindow application(unique("Kelvaro-"));
    QWidget main;
    main.resize(300, 200);
    main.show();
    processEvents();
    main.showMinimized();
    const HWND mainWindow = nativeWindow(main);
    ASSERT_TRUE(eventually([&] { return ::IsIconic(mainWindow); }));

    ::PostMessageW(application.handle(), ::RegisterWindowMessageW(ActivateCopyMessageName), 0, 0);
    EXPECT_TRUE(eventually([&] { return !::IsIconic(mainWindow); }));
    EXPECT_TRUE(::IsWindowVisible(mainWindow));
}

TEST(Win32ApplicationWindow, AnOpenDialogComesToTheFrontInsteadOfTheMainWindow)
{
    Win32ApplicationWindow application(unique("Kelvaro-"));
    QWidget main;
    main.resize(300, 200);
    main.show();
    QDialog about(&main);
    about.show();
    about.activateWindow();
    const HWND aboutWindow = nativeWindow(about);
    ASSERT_TRUE(eventually([&] { return ::GetForegroundWindow() == aboutWindow; }));

    // Another program's window takes the foreground.
    const HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                         100, nullptr, nullptr, nullptr, nullptr);
    ::ShowWindow(other, SW_SHOW);
    ::SetForegroundWindow(other);
    ASSERT_TRUE(eventually([&] { return ::GetForegroundWindow() == other; }));

    // What another copy's search activates, and what this copy activates when asked.
    EXPECT_EQ(Win32WindowSystem().lastActivePopup(handle(application.handle())),
              handle(aboutWindow));
    ::PostMessageW(application.handle(), ::RegisterWindowMessageW(ActivateCopyMessageName), 0, 0);
    EXPECT_TRUE(eventually([&] { return ::GetForegroundWindow() == aboutWindow; }));
    ::DestroyWindow(other);
}

TEST(Win32WindowSystem, ReadsNamesCutToTheBufferAndActsOnWindows)
{
    const QString longTitle = QString(300, u'K');
    const HWND window = ::CreateWindowExW(0, L"STATIC", wide(longTitle), WS_OVERLAPPEDWINDOW, 0, 0,
                                          200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    Win32WindowSystem desktop;
    const WindowHandle w = handle(window);
    EXPECT_EQ(desktop.title(w), QString(MaxWindowNameLength, u'K'));
    EXPECT_EQ(desktop.className(w).compare(QStringLiteral("Static"), Qt::CaseInsensitive), 0);
    bool listed = false;
    desktop.enumerateWindows([&](WindowHandle each) {
        listed = listed || each == w;
        return !listed;
    });
    EXPECT_TRUE(listed);
    EXPECT_EQ(desktop.lastActivePopup(w), w);

    ::ShowWindow(window, SW_SHOWMINIMIZED);
    EXPECT_TRUE(desktop.isMinimised(w));
    desktop.restore(w);
    EXPECT_FALSE(desktop.isMinimised(w));
    desktop.bringToTop(w);
    desktop.makeForeground(w);
    EXPECT_EQ(::GetForegroundWindow(), window);

    ::DestroyWindow(window);
    EXPECT_EQ(desktop.title(w), QString());
    EXPECT_EQ(desktop.className(w), QString());
}

// Another copy as the desktop shows it: its hidden application window of the program's class and
// title, owning its main window.
class OtherCopy
{
public:
    explicit OtherCopy(const QString &title)
    {
        // The program's window class, registered by the first application window of a process.
        {
            const Win32ApplicationWindow registersTheClass(unique("Kelvaro-"));
        }
        const std::wstring className = QString::fromLatin1(ApplicationWindowClass).toStdWString();
        application = ::CreateWindowExW(0, className.c_str(), wide(title), WS_POPUP, 0, 0, 0, 0,
                                        nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        main = ::CreateWindowExW(WS_EX_APPWINDOW, L"STATIC", L"main", WS_OVERLAPPEDWINDOW, 0, 0,
                                 300, 200, application, nullptr, nullptr, nullptr);
    }
    ~OtherCopy()
    {
        ::DestroyWindow(main);
        ::DestroyWindow(application);
    }
    HWND application = nullptr;
    HWND main = nullptr;
};

// The guard's search over the real window list finds the other copy by its application window
// and restores its minimised main window.
TEST(Win32WindowSystem, TheGuardFindsAnotherCopyAndRestoresItsWindow)
{
    const QString title = unique("Kelvaro-");
    OtherCopy other(title);
    ASSERT_TRUE(other.application && other.main);
    ::ShowWindow(other.main, SW_SHOWMINIMIZED);
    ASSERT_TRUE(eventually([&] { return ::IsIconic(other.main); }));

    Win32WindowSystem desktop;
    EXPECT_EQ(desktop.lastActivePopup(handle(other.application)), handle(other.main));
    // This copy holds no lock of another's: the search alone decides.
    Win32InstanceLock lock(QStringLiteral("Local\\") + unique("KelvaroTest-"), title);
    EXPECT_TRUE(BringRunningCopyForward(lock, desktop, title, QString()));
    EXPECT_TRUE(eventually([&] { return !::IsIconic(other.main); }));

    // A window of another class with the same title, or of the same class with another title,
    // is no copy.
    const QString title2 = unique("Kelvaro-");
    const HWND sameTitle = ::CreateWindowExW(0, L"STATIC", wide(title2), WS_POPUP, 0, 0, 0, 0,
                                             nullptr, nullptr, nullptr, nullptr);
    OtherCopy sameClass(title2 + u'x');
    Win32InstanceLock lock2(QStringLiteral("Local\\") + unique("KelvaroTest-"), title2);
    EXPECT_FALSE(BringRunningCopyForward(lock2, desktop, title2, QString()));
    ::DestroyWindow(sameTitle);
}
