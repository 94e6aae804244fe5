// Stands in for the program a link is handed to: appends its first argument, as UTF-8 and
// followed by a line feed, to the file that KELVARO_HANDOVER_RECORD names.
#include <windows.h>

#include <shellapi.h>

int main()
{
    wchar_t record[1024];
    const DWORD length = ::GetEnvironmentVariableW(L"KELVARO_HANDOVER_RECORD", record, 1024);
    if (length == 0 || length >= 1024)
        return 2;
    int argc = 0;
    wchar_t **argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv || argc < 2)
        return 2;
    char text[8192];
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, text, sizeof(text) - 1, nullptr, nullptr);
    if (bytes <= 0)
        return 2;
    text[bytes - 1] = '\n';
    const HANDLE file = ::CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, text, static_cast<DWORD>(bytes), &written, nullptr);
    ::CloseHandle(file);
    return ok ? 0 : 2;
}
