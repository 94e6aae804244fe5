/*
 * Tests the Win32 version resource reader on this test program's own version record and, when it
 * is built, on the main program's record. The reader must return the whole resource, its fixed
 * file versions, its translation bytes and its string values. On the same bytes, its system-backed
 * queries must equal those of the portable VersionResource parser. Files without a record and
 * empty input must give std::nullopt, and the main program must hold icon group 1 beside version
 * resource 1.
 */
#include "version/win32/Win32VersionResourceReader.h"
#include "version/VersionResource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>

// This test program carries the program's own version record as a VERSIONINFO resource, made
// from resources/version-record.json as kelvaro.exe's is.

namespace {

// Every string lookup below is this block path followed by a value name; a value outside this
// block is not found.
const QString Prefix = QStringLiteral("\\StringFileInfo\\040904E4\\");

// Declared ahead so the agreement test can call it before its definition.
void expectAgreement(const QString &file);

// Expected names and values; the two marked names are looked up in this spelling although the
// record stores another letter case, so the lookups must find them regardless of case.
const std::pair<const char *, const char *> ProgramStrings[] = {
    {"CompanyName", "Quorvane Foundation"},
    {"FileDescription", "Relicor"},
    {"FileVersion", "2.0.0.1065"},
    {"InternalName", "Relicor"},
    {"LegalCopyright", "Copyright © 2013 Quorvane Foundation"},
    {"LegalTradeMarks", "Developed by the Kelvaro team"}, // stored as LegalTrademarks
    {"OriginalFileName", "kelvaro"},                      // stored as OriginalFilename
    {"ProductName", "Kelvaro"},
    {"ProductVersion", "2.0.0.0"},
    {"ReleaseDate", "2013-02-06"},
};

} // namespace

TEST(Win32VersionResourceReader, ReadsTheProgramsOwnRecord)
{
    const Win32VersionResourceReader reader;
    // Both the empty name and the full native path of this test program must yield a record with
    // the same contents.
    for (const QString &file :
         {QString(), QDir::toNativeSeparators(QCoreApplication::applicationFilePath())}) {
        const std::optional<QByteArray> resource = reader.read(file);
        // Streams the path into the failure message so a failing case shows which file it was.
        ASSERT_TRUE(resource) << file.toStdString();

        const std::optional<FixedFileInfo> fixed = reader.fixedFileInfo(*resource);
        ASSERT_TRUE(fixed);
        EXPECT_EQ(fixed->fileVersion, (std::array<quint16, 4>{2, 0, 0, 1065}));
        EXPECT_EQ(fixed->productVersion, (std::array<quint16, 4>{2, 0, 0, 0}));
        EXPECT_EQ(reader.translations(*resource), QByteArray("\x09\x04\xE4\x04", 4));
        for (const auto &[name, value] : ProgramStrings)
            EXPECT_EQ(reader.stringValue(*resource, Prefix + QLatin1String(name)),
                      QString::fromUtf8(value))
                << name;
        // A name the block lacks gives std::nullopt, not an empty string.
        EXPECT_EQ(reader.stringValue(*resource, Prefix + QStringLiteral("LicenseInformation")),
                  std::nullopt);
        // The same value name under a block the record does not hold is not found either.
        EXPECT_EQ(reader.stringValue(*resource, QStringLiteral("\\StringFileInfo\\040604E4\\"
                                                               "ProductName")),
                  std::nullopt);
    }
}

// The record's own parser, which reads it where the system cannot, and the system's query
// functions read the same bytes alike: this program's record and, when it is built, the
// program's own.
TEST(Win32VersionResourceReader, TheSystemAndThePortableParserAgree)
{
    // This program is always checked; the main program is added only when the macro is defined and
    // the file exists, so builds without it still run the test.
    QStringList files{QString()};
#ifdef KELVARO_PROGRAM
    if (QFileInfo::exists(QStringLiteral(KELVARO_PROGRAM)))
        files << QDir::toNativeSeparators(
            QFileInfo(QStringLiteral(KELVARO_PROGRAM)).absoluteFilePath());
#endif
    for (const QString &file : files) {
        // Tags every failure raised inside the helper with the file it was checking.
        SCOPED_TRACE(file.toStdString());
        expectAgreement(file);
    }
}

namespace {
// An ASSERT failure here returns only from this helper, so the caller goes on to the next file.
void expectAgreement(const QString &file)
{
    const Win32VersionResourceReader reader;
    const std::optional<QByteArray> resource = reader.read(file);
    ASSERT_TRUE(resource);
    const VersionResource portable(*resource);

    const std::optional<FixedFileInfo> system = reader.fixedFileInfo(*resource);
    const std::optional<FixedFileInfo> parsed = portable.fixedFileInfo();
    ASSERT_TRUE(system && parsed);
    EXPECT_EQ(system->fileVersion, parsed->fileVersion);
    EXPECT_EQ(system->productVersion, parsed->productVersion);
    // The reader's translations must equal the raw bytes of the Translation value as the portable
    // parser finds them.
    EXPECT_EQ(reader.translations(*resource),
              portable.queryValue(QStringLiteral("\\VarFileInfo\\Translation")));
    QStringList names;
    for (const auto &[name, value] : ProgramStrings)
        names << QLatin1String(name);
    // Extra names the record may lack, an all-lowercase spelling and a surely missing one make
    // both parsers agree on case handling and on not-found results too.
    names << QStringLiteral("Comments") << QStringLiteral("HomePage")
          << QStringLiteral("productname") << QStringLiteral("Missing");
    for (const QString &name : names)
        EXPECT_EQ(reader.stringValue(*resource, Prefix + name), portable.queryString(Prefix + name))
            << name.toStdString();
}
} // namespace

TEST(Win32VersionResourceReader, FilesWithoutARecord)
{
    const Win32VersionResourceReader reader;
    // A fresh temporary directory gives a path that cannot exist yet.
    QTemporaryDir dir;
    const QString missing = QDir::toNativeSeparators(dir.filePath(QStringLiteral("none.exe")));
    EXPECT_EQ(reader.read(missing), std::nullopt);
    // A program built without a record.
    EXPECT_EQ(reader.read(QDir::toNativeSeparators(
                  QFileInfo(QStringLiteral(FIXTURE_NONE)).absoluteFilePath())),
              std::nullopt);
    // Empty bytes hold no record, so both queries must give std::nullopt.
    EXPECT_EQ(reader.fixedFileInfo(QByteArray()), std::nullopt);
    EXPECT_EQ(reader.translations(QByteArray()), std::nullopt);
}

// The program's resource script gives the shell its icon beside the version record: the first
// icon group, which Explorer, the taskbar and the installer's entry show.
TEST(Win32VersionResourceReader, TheProgramCarriesItsIconBesideItsRecord)
{
#ifdef KELVARO_PROGRAM
    const QString program =
        QDir::toNativeSeparators(QFileInfo(QStringLiteral(KELVARO_PROGRAM)).absoluteFilePath());
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "kelvaro.exe is not built";
    // LOAD_LIBRARY_AS_DATAFILE maps the file only for resource lookup, without running any of its
    // code.
    const HMODULE module = ::LoadLibraryExW(reinterpret_cast<const wchar_t *>(program.utf16()),
                                            nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr)
        << "no icon group 1";
    EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION), nullptr)
        << "no version resource 1";
    ::FreeLibrary(module);
#else
    // Reported as skipped, not failed, when the build has no main program.
    GTEST_SKIP() << "kelvaro.exe is not part of this build";
#endif
}
