/*
 * Checks two things. The first is how version numbers fill a printf-like template: only integer
 * items without width or length, and at most four of them. The second is how a file's fixed
 * version record is read. FormatFileVersion is tested against one set of numbers, and
 * GetFileVersion against the running program, fixture files and the built program. Files that hold
 * no record, are not programs or are cut short must give an empty text from GetFileVersion and no
 * record from CurrentVersionResourceReader.
 */
#include "hostinfo/HostInfo.h"
#include "version/VersionResourceReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The template for four dotted decimal items, used wherever the whole version is compared.
const QString Dotted = QStringLiteral("%d.%d.%d.%d");

struct FormatCase
{
    const char *fmt;
    const char *expected; // "" = rejected
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << '"' << c.fmt << '"';
}

class FileVersionFormat : public ::testing::TestWithParam<FormatCase>
{};

TEST_P(FileVersionFormat, FillsAtMostFourIntegerItems)
{
    const FormatCase c = GetParam();
    // Every template is filled from the numbers 2, 0, 65535 and 1065. In hexadecimal 65535 is FFFF
    // and 1065 is 429, hence "2.0.FFFF.429", with %X in upper case and %x in lower case.
    EXPECT_EQ(FormatFileVersion(QString::fromUtf8(c.fmt), {2, 0, 65535, 1065}),
              QString::fromUtf8(c.expected));
}

// The empty template expects an empty text, which is the same result a rejected template gives.
INSTANTIATE_TEST_SUITE_P(Templates, FileVersionFormat,
                         ::testing::Values(FormatCase{"%d.%d.%d.%d", "2.0.65535.1065"},
                                           FormatCase{"v%u-%i", "v2-0"}, // fewer items than numbers
                                           FormatCase{"%x.%X.%X.%x", "2.0.FFFF.429"}, // hexadecimal
                                           FormatCase{"100%% %d", "100% 2"},
                                           FormatCase{"Version ÆØÅ %d", "Version ÆØÅ 2"},
                                           FormatCase{"no items", "no items"}, FormatCase{"", ""},
                                           FormatCase{"%d.%d.%d.%d.%d", ""}, // a fifth number
                                           FormatCase{"%s", ""},             // not an integer
                                           FormatCase{"%d %n", ""},
                                           FormatCase{"%5d", ""}, // widths are not taken
                                           FormatCase{"%ld", ""},
                                           FormatCase{"%d%", ""})); // a lone "%" at the end

TEST(GetFileVersion, EmptyFileNameIsTheRunningProgram)
{
    // An empty name reads the running test program, which carries version 2.0.0.1065.
    EXPECT_EQ(GetFileVersion(QString(), Dotted), QStringLiteral("2.0.0.1065"));
}

TEST(GetFileVersion, ReadsTheFixedFileVersionOfAnyFile)
{
    EXPECT_EQ(GetFileVersion(QStringLiteral(FIXTURE_DANISH_THEN_ENGLISH), Dotted),
              QStringLiteral("3.1.4.15"));
    // A two-item template takes only the first two numbers of the record.
    EXPECT_EQ(GetFileVersion(QStringLiteral(FIXTURE_NO_TRANSLATION), QStringLiteral("%d.%d")),
              QStringLiteral("5.6"));
}

TEST(GetFileVersion, TheProgramCarriesItsRecord)
{
#ifdef KELVARO_PROGRAM
    // The macro gives the program's path; if the build has not produced it yet, the test is
    // skipped rather than failed.
    if (!QFile::exists(QStringLiteral(KELVARO_PROGRAM)))
        GTEST_SKIP() << "the program has not been built";
    EXPECT_EQ(GetFileVersion(QStringLiteral(KELVARO_PROGRAM), Dotted),
              QStringLiteral("2.0.0.1065"));
#else
    GTEST_SKIP() << "the program is not part of this build";
#endif
}

class FileWithoutRecord : public ::testing::Test
{
protected:
    // Writes the bytes into the temporary folder and returns the path; EXPECT is used because
    // ASSERT needs a void function. Opening WriteOnly truncates any earlier file of that name.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray fixtureBytes()
    {
        QFile file(QStringLiteral(FIXTURE_DANISH_THEN_ENGLISH));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    QTemporaryDir dir;
};

TEST_F(FileWithoutRecord, GivesAnEmptyText)
{
    const QString paths[] = {
        QStringLiteral(FIXTURE_NONE), // a program without a record
        dir.filePath(QStringLiteral("missing")),
        dir.path(), // a folder
        write(QStringLiteral("empty"), {}),
        write(QStringLiteral("text.exe"), "MZ this is not a program at all\n"),
        write(QStringLiteral("elf32"), QByteArray("\x7F"
                                                  "ELF\x01\x01\x01",
                                                  7) +
                                           QByteArray(100, '\0')),
#ifdef _WIN32
        QStringLiteral("NUL"),
#else
        QStringLiteral("/dev/null"),
#endif
    };
    for (const QString &path : paths) {
        EXPECT_EQ(GetFileVersion(path, Dotted), QString()) << path.toStdString();
        // The reader itself must find no record, not just the formatting step.
        EXPECT_EQ(CurrentVersionResourceReader().read(path), std::nullopt) << path.toStdString();
    }
}

TEST_F(FileWithoutRecord, TruncatedProgramsGiveAnEmptyText)
{
    const QByteArray whole = fixtureBytes();
    // The fixture is over 4096 bytes, so every cut size below is a strict prefix and half the file
    // lies well beyond the header.
    ASSERT_GT(whole.size(), 4096);
    // The uncut copy must read, so any failure of the cut copies comes from the cut alone.
    ASSERT_TRUE(
        CurrentVersionResourceReader().read(write(QStringLiteral("whole"), whole)).has_value());
    // Cut in the header, inside the program, and just before the section table at the end.
    for (const qsizetype size : {qsizetype(4), qsizetype(63), qsizetype(64), whole.size() / 2,
                                 whole.size() - 64, whole.size() - 1}) {
        // Each prefix gets its own file, named by its size.
        const QString path = write(QStringLiteral("cut-%1").arg(size), whole.left(size));
        EXPECT_EQ(GetFileVersion(path, Dotted), QString()) << size;
    }
}

} // namespace
