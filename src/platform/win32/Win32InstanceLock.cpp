#include "platform/win32/Win32InstanceLock.h"

#include "platform/ApplicationWindow.h"
#include "platform/win32/InstanceMutexName.h"
#include "platform/win32/Win32ApplicationWindow.h"

#include <QCoreApplication>

#include <lmcons.h>

namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

QString currentUser()
{
    wchar_t name[UNLEN + 1] = {};
    DWORD size = UNLEN + 1;
    return ::GetUserNameW(name, &size) ? QString::fromWCharArray(name) : QString();
}

} // namespace

QString Win32InstanceLock::MutexName(const QString &user)
{
    return QString::fromWCharArray(kInstanceMutexPrefix) + user;
}

Win32InstanceLock::Win32InstanceLock(const QString &name, const QString &title, QObject *parent)
    : InstanceLock(parent)
    , m_name(name)
    , m_title(title)
{
    m_mutex = ::CreateMutexW(nullptr, FALSE, wide(m_name));
    if (!m_mutex) {
        m_state = State::Unavailable;
        return;
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        // Keeping a handle would keep the holder's mutex alive after the holder has gone.
        ::CloseHandle(m_mutex);
        m_mutex = nullptr;
        m_state = State::HeldElsewhere;
        return;
    }
    m_state = State::Held;
}

Win32InstanceLock::~Win32InstanceLock()
{
    if (m_mutex)
        ::CloseHandle(m_mutex);
}

bool Win32InstanceLock::requestActivation(const QString &token)
{
    Q_UNUSED(token);
    if (m_state != State::HeldElsewhere)
        return false;
    const std::wstring windowClass = QString::fromLatin1(ApplicationWindowClass).toStdWString();
    const UINT message = ::RegisterWindowMessageW(ActivateCopyMessageName);
    for (int waited = 0; waited <= SearchLimitMs; waited += SearchStepMs) {
        if (const HWND holder = ::FindWindowW(windowClass.c_str(), wide(m_title))) {
            DWORD process = 0;
            ::GetWindowThreadProcessId(holder, &process);
            // The holder may then take the foreground this start was given.
            ::AllowSetForegroundWindow(process);
            return message != 0 && ::PostMessageW(holder, message, 0, 0);
        }
        // A holder that has ended while this copy looked leaves nobody to ask.
        const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, wide(m_name));
        if (!mutex)
            return false;
        ::CloseHandle(mutex);
        ::Sleep(SearchStepMs);
    }
    return false;
}

// The mutex's name is fixed (the installer asks for it too); program is the same in every copy.
std::unique_ptr<InstanceLock> CreateInstanceLock(const QString &program)
{
    Q_UNUSED(program);
    return std::make_unique<Win32InstanceLock>(Win32InstanceLock::MutexName(currentUser()),
                                               QCoreApplication::applicationName());
}
