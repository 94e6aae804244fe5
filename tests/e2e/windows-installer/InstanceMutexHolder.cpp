// instance-mutex-holder GATE: holds the instance mutex a running Kelvaro holds (the same name, for
// the same user and session) until the file GATE exists, at most five minutes. Prints "held" once
// it holds it; exits 1 when the mutex was there already or could not be made.
#include "platform/win32/InstanceMutexName.h"

#include <lmcons.h>
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: instance-mutex-holder GATE\n");
        return 2;
    }
    wchar_t user[UNLEN + 1];
    DWORD size = UNLEN + 1;
    if (!GetUserNameW(user, &size)) {
        std::fprintf(stderr, "GetUserNameW failed: %lu\n", GetLastError());
        return 1;
    }
    const std::wstring name = std::wstring(kInstanceMutexPrefix) + user;
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    if (mutex == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
        std::fprintf(stderr, "the mutex is not ours: %lu\n", GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (int i = 0; i < 3000 && GetFileAttributesA(argv[1]) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(100);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}
