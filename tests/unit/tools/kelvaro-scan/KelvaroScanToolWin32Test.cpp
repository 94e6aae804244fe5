// kelvaro-scan on Windows: the system's own words, and paths as Windows writes them.
#include "ScanTool.h"

#include <windows.h>

QByteArray scan_tool::NoSuchFolderReason()
{
    return qt_error_string(ERROR_PATH_NOT_FOUND).toUtf8();
}

QByteArray scan_tool::NoSuchFileReason()
{
    return qt_error_string(ERROR_FILE_NOT_FOUND).toUtf8();
}

QByteArray scan_tool::FolderAsFileReason()
{
    return qt_error_string(ERROR_DIRECTORY).toUtf8();
}

namespace {

using namespace scan_tool;

// A path given with backslashes comes back with them, each one once, as does a folder's; one
// given with slashes comes back with backslashes.
TEST(KelvaroScanTool, PathsKeepTheirBackslashes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir::toNativeSeparators(dir.path());
    ASSERT_TRUE(QDir().mkdir(dir.filePath(u"sub"_qs)));
    const QString given = folder + u"\\sub\\a.pdf"_qs;
    write(dir, u"sub/a.pdf"_qs, SampleWithIdentifiers("DOC", "1"));

    const ScanRun ids = scan({u"--ids"_qs, given, dir.filePath(u"sub/a.pdf"_qs)});
    EXPECT_EQ(ids.exitCode, 0) << ids.err.constData();
    EXPECT_EQ(ids.out, given.toUtf8() + "\tDOC\tQV1\t\n" + given.toUtf8() + "\tDOC\tQV1\t\n");

    const ScanRun listing = scan({folder + u"\\sub"_qs});
    EXPECT_EQ(listing.exitCode, 0) << listing.err.constData();
    EXPECT_EQ(listing.out, given.toUtf8() + "\n");
}

} // namespace
