#pragma once

// A running Kelvaro holds a named mutex for as long as it runs: this prefix followed by the
// user's name as GetUserNameW gives it. "Local\" makes it one per session. The Windows installer
// opens the same name to learn whether the program runs before it replaces or removes its files;
// it reads the prefix from the line below, so keep the definition on one line.
inline constexpr wchar_t kInstanceMutexPrefix[] = L"Local\\Kelvaro-";
