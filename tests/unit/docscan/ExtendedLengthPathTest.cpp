// The extended-length form of Windows paths: plain string rules, so they are tested on every
// platform (the Windows backends hand every file-system call this form).
#include "docscan/ExtendedLengthPath.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One table row: the input path, the folder that relative input resolves against, and the exact
// expected result. An empty expected string is the answer for input that cannot be made absolute,
// such as a relative path with no current folder, a relative current folder or an empty path.
struct PathCase
{
    // Serves as the failure label and, through the name generator, as the test name, so it must be
    // unique and hold only letters, digits or underscores.
    const char *what;
    QString path;
    // Read only when path is not absolute. Drive-relative input like C:a.pdf uses it only when the
    // drive letter matches, case ignored; otherwise it starts at that drive's root, so D:a.pdf
    // gives \\?\D:\a.pdf.
    QString currentFolder;
    QString expected;
};

// Prints a row by its name, so GoogleTest does not dump the struct's bytes.
void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << c.what;
}

class ExtendedLengthPathTable : public ::testing::TestWithParam<PathCase>
{};

TEST_P(ExtendedLengthPathTable, IsAbsoluteNormalisedAndPrefixed)
{
    const PathCase &c = GetParam();
    // Both inputs are printed, since the expected value alone does not show which current folder
    // applied.
    EXPECT_EQ(ExtendedLengthPath(c.path, c.currentFolder), c.expected)
        << "path " << c.path.toStdString() << ", current folder " << c.currentFolder.toStdString();
}

// Current folder for most rows: it is on drive C, so \docs\a.pdf and C:a.pdf both resolve on C.
const QString Work = u"C:\\work"_qs;
// On a share, root-relative input resolves to \\server\share rather than to a drive root.
const QString ShareWork = u"\\\\server\\share\\work"_qs;
// A folder deeper than the old limit of 260 characters.
const QString Deep = u"C:\\"_qs + QString(60, u'd') + u'\\' + QString(60, u'e') + u'\\' +
                     QString(60, u'f') + u'\\' + QString(60, u'g') + u'\\' + QString(60, u'h');

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendedLengthPathTable,
    ::testing::Values(
        // Drives.
        PathCase{"Drive", u"C:\\docs\\report.pdf"_qs, Work, u"\\\\?\\C:\\docs\\report.pdf"_qs},
        PathCase{"DriveLetterKeepsItsCase", u"d:\\docs"_qs, Work, u"\\\\?\\d:\\docs"_qs},
        PathCase{"DriveRoot", u"C:\\"_qs, Work, u"\\\\?\\C:\\"_qs},
        PathCase{"DeeperThan260", Deep + u"\\a.pdf"_qs, Work, u"\\\\?\\"_qs + Deep + u"\\a.pdf"_qs},
        // Network shares.
        PathCase{"Unc", u"\\\\server\\share\\docs\\a.pdf"_qs, Work,
                 u"\\\\?\\UNC\\server\\share\\docs\\a.pdf"_qs},
        PathCase{"UncWithSlashes", u"//server/share/docs/a.pdf"_qs, Work,
                 u"\\\\?\\UNC\\server\\share\\docs\\a.pdf"_qs},
        PathCase{"UncShareOnly", u"\\\\server\\share"_qs, Work, u"\\\\?\\UNC\\server\\share\\"_qs},
        PathCase{"UncDotsStopAtTheShare", u"\\\\server\\share\\..\\..\\a.pdf"_qs, Work,
                 u"\\\\?\\UNC\\server\\share\\a.pdf"_qs},
        PathCase{"UncNamesNoDevice", u"\\\\server\\share\\nul"_qs, Work,
                 u"\\\\?\\UNC\\server\\share\\nul"_qs},
        // The system's own names stay exactly as they are.
        PathCase{"AlreadyPrefixed", u"\\\\?\\C:\\docs\\..\\a.pdf"_qs, Work,
                 u"\\\\?\\C:\\docs\\..\\a.pdf"_qs},
        PathCase{"AlreadyPrefixedUnc", u"\\\\?\\UNC\\server\\share\\a.pdf"_qs, Work,
                 u"\\\\?\\UNC\\server\\share\\a.pdf"_qs},
        PathCase{"Device", u"\\\\.\\COM1"_qs, Work, u"\\\\.\\COM1"_qs},
        // Relative paths.
        PathCase{"Relative", u"a.pdf"_qs, Work, u"\\\\?\\C:\\work\\a.pdf"_qs},
        PathCase{"RelativeWithParts", u"sub\\..\\docs/./a.pdf"_qs, Work,
                 u"\\\\?\\C:\\work\\docs\\a.pdf"_qs},
        PathCase{"RelativeUp", u"..\\a.pdf"_qs, Work, u"\\\\?\\C:\\a.pdf"_qs},
        PathCase{"RelativeToAShare", u"a.pdf"_qs, ShareWork,
                 u"\\\\?\\UNC\\server\\share\\work\\a.pdf"_qs},
        PathCase{"RelativeToAPrefixedFolder", u"a.pdf"_qs, u"\\\\?\\C:\\work"_qs,
                 u"\\\\?\\C:\\work\\a.pdf"_qs},
        PathCase{"RelativeToAPrefixedShare", u"a.pdf"_qs, u"\\\\?\\UNC\\server\\share\\work"_qs,
                 u"\\\\?\\UNC\\server\\share\\work\\a.pdf"_qs},
        PathCase{"CurrentFolderItself", u"."_qs, Work, u"\\\\?\\C:\\work"_qs},
        PathCase{"FromTheCurrentRoot", u"\\docs\\a.pdf"_qs, Work, u"\\\\?\\C:\\docs\\a.pdf"_qs},
        PathCase{"FromTheCurrentShare", u"\\docs\\a.pdf"_qs, ShareWork,
                 u"\\\\?\\UNC\\server\\share\\docs\\a.pdf"_qs},
        PathCase{"OnTheCurrentDrive", u"C:a.pdf"_qs, Work, u"\\\\?\\C:\\work\\a.pdf"_qs},
        PathCase{"OnTheCurrentDriveInLowerCase", u"c:a.pdf"_qs, Work, u"\\\\?\\C:\\work\\a.pdf"_qs},
        PathCase{"OnAnotherDrive", u"D:a.pdf"_qs, Work, u"\\\\?\\D:\\a.pdf"_qs},
        PathCase{"AnotherDriveAlone", u"D:"_qs, Work, u"\\\\?\\D:\\"_qs},
        PathCase{"RelativeWithoutCurrentFolder", u"a.pdf"_qs, QString(), QString()},
        PathCase{"RelativeToARelativeFolder", u"a.pdf"_qs, u"work"_qs, QString()},
        PathCase{"Empty", QString(), Work, QString()},
        // Separators.
        PathCase{"Slashes", u"C:/docs/a.pdf"_qs, Work, u"\\\\?\\C:\\docs\\a.pdf"_qs},
        PathCase{"MixedSeparators", u"C:\\docs/sub\\a.pdf"_qs, Work,
                 u"\\\\?\\C:\\docs\\sub\\a.pdf"_qs},
        PathCase{"RepeatedSeparators", u"C:\\\\docs\\\\//a.pdf"_qs, Work,
                 u"\\\\?\\C:\\docs\\a.pdf"_qs},
        // "." and "..".
        PathCase{"Dot", u"C:\\docs\\.\\a.pdf"_qs, Work, u"\\\\?\\C:\\docs\\a.pdf"_qs},
        PathCase{"DotDot", u"C:\\docs\\sub\\..\\a.pdf"_qs, Work, u"\\\\?\\C:\\docs\\a.pdf"_qs},
        PathCase{"DotDotStopsAtTheRoot", u"C:\\..\\..\\a.pdf"_qs, Work, u"\\\\?\\C:\\a.pdf"_qs},
        PathCase{"EndsInDot", u"C:\\docs\\."_qs, Work, u"\\\\?\\C:\\docs"_qs},
        PathCase{"EndsInDotDot", u"C:\\docs\\sub\\.."_qs, Work, u"\\\\?\\C:\\docs"_qs},
        PathCase{"DotDotToTheRoot", u"C:\\docs\\.."_qs, Work, u"\\\\?\\C:\\"_qs},
        PathCase{"DotsAndBlanksEndingTheName", u"C:\\docs\\a.pdf. . "_qs, Work,
                 u"\\\\?\\C:\\docs\\a.pdf"_qs},
        PathCase{"DotEndingAFolder", u"C:\\docs.\\a.pdf"_qs, Work, u"\\\\?\\C:\\docs\\a.pdf"_qs},
        PathCase{"DotsOnlyAtTheEnd", u"C:\\docs\\..."_qs, Work, u"\\\\?\\C:\\docs"_qs},
        PathCase{"DottedNamesStay", u"C:\\.config\\..a.pdf"_qs, Work,
                 u"\\\\?\\C:\\.config\\..a.pdf"_qs},
        // Separators at the end.
        PathCase{"TrailingSeparator", u"C:\\docs\\"_qs, Work, u"\\\\?\\C:\\docs"_qs},
        PathCase{"TrailingSlashes", u"C:\\docs//"_qs, Work, u"\\\\?\\C:\\docs"_qs},
        PathCase{"TrailingSeparatorOfAShare", u"\\\\server\\share\\docs\\"_qs, Work,
                 u"\\\\?\\UNC\\server\\share\\docs"_qs},
        // The old device names, which Windows reads in any folder of a drive.
        PathCase{"DeviceAlone", u"NUL"_qs, Work, u"\\\\.\\NUL"_qs},
        PathCase{"DeviceWithExtension", u"C:\\docs\\con.pdf"_qs, Work, u"\\\\.\\con"_qs},
        PathCase{"DeviceWithBlanks", u"C:\\docs\\com1 "_qs, Work, u"\\\\.\\com1"_qs},
        PathCase{"NoDeviceNumberZero", u"C:\\docs\\LPT0.pdf"_qs, Work,
                 u"\\\\?\\C:\\docs\\LPT0.pdf"_qs},
        PathCase{"NoDeviceLongerName", u"C:\\docs\\console.pdf"_qs, Work,
                 u"\\\\?\\C:\\docs\\console.pdf"_qs}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
