// Prints the title of the window Windows (here Wine) holds to be in the foreground: without a
// window manager Wine moves no X input focus, so the X server cannot tell.
#include <windows.h>

#include <cstdio>

int main()
{
    wchar_t title[256] = {};
    ::GetWindowTextW(::GetForegroundWindow(), title, 256);
    std::printf("%ls\n", title);
    return 0;
}
