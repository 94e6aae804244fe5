#include "version/win32/Win32ModuleFileName.h"

#include <vector>

#include <windows.h>

QString OwnModuleFileName()
{
    // The longest path Windows has is 32767 characters; a result that fills the buffer was cut.
    constexpr DWORD Longest = 32768;
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const auto size = static_cast<DWORD>(buffer.size());
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0)
            return {};
        if (length < size)
            return QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length));
        if (size >= Longest)
            return {};
        buffer.resize(size * 2 < Longest ? size * 2 : Longest);
    }
}
