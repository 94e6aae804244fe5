// What the command-line tools print into a pipe. (A console cannot be made under Wine without
// a terminal: there the console path was tried by hand, through a pseudo-terminal.)
#include "docscan/PrintableText.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

const QString Line =
    QStringLiteral("Caf\u00E9 \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \u20AC");

// A C stream writing to handle, in text mode as stdout and stderr are.
FILE *streamOf(HANDLE handle)
{
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_TEXT);
    return fd < 0 ? nullptr : ::_fdopen(fd, "w");
}

TEST(Win32PrintLine, APipeGetsUtf8AndTheSystemsLineEnd)
{
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    FILE *stream = streamOf(writeEnd);
    ASSERT_NE(stream, nullptr);
    PrintLine(stream, Line);
    std::fclose(stream);

    QByteArray got(256, '\0');
    DWORD read = 0;
    ASSERT_TRUE(::ReadFile(readEnd, got.data(), static_cast<DWORD>(got.size()), &read, nullptr));
    ::CloseHandle(readEnd);
    EXPECT_EQ(got.left(read), Line.toUtf8() + "\r\n");
}

} // namespace
