// The settings through the INI file store, the Linux backend.
#include "platform/posix/IniSettingsStore.h"
#include "settings/Settings.h"
#include "support/UnprivilegedAccount.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A config home of its own per test, with the store's file below it.
class IniStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    QString parentDir() const { return home.path() + "/Quorvane"; }
    QString filePath() const { return parentDir() + "/Relicor.conf"; }

    void writeFile(const QByteArray &content)
    {
        QDir().mkpath(parentDir());
        QFile f(filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QByteArray readFile() const
    {
        QFile f(filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

const RelicorSettings Previous{"prev-lang", "prev-dir", "prev-mail"};

} // namespace

// With no file present, a read still succeeds and fills in the defaults: "english", the user's
// home folder and an empty mail address. The read creates the parent folder but leaves the file
// itself for the first write to create.
TEST_F(IniStoreTest, NoFileGivesDefaultsCreatesFolderButNotFile)
{
    IniSettingsStore store(filePath());
    RelicorSettings s;
    ASSERT_TRUE(ReadRegistry(store, s));

    EXPECT_EQ(s.InstallLanguage, "english");
    EXPECT_EQ(s.LastDirectory, QDir::homePath());
    EXPECT_EQ(s.SupportMailAddress, "");
    EXPECT_TRUE(QFileInfo(parentDir()).isDir());
    EXPECT_FALSE(QFileInfo::exists(filePath()));
}

// One row of the read table. `name` becomes the test's name suffix through the lambda that ends
// the instantiation, and `result` is what ReadRegistry must return.
struct IniCase
{
    const char *name;
    QByteArray file;
    bool result;
    RelicorSettings expected; // "<home>" stands for the home folder
};

// gtest calls this to print a parameter in failure messages; printing only the name keeps the raw
// file bytes out of the output.
void PrintTo(const IniCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniReadTable : public IniStoreTest, public ::testing::WithParamInterface<IniCase>
{};

// Each case starts from Previous, so the "prev-..." values show where a read stopped. In
// ByteArrayDirectoryStopsThere, InstallLanguage becomes "german", but LastDirectory and
// SupportMailAddress keep "prev-dir" and "prev-mail", because reading ended at the byte-array
// value. A key that is simply absent is replaced by its default instead.
TEST_P(IniReadTable, ReadsValuesAndStopsAtWrongType)
{
    const IniCase &c = GetParam();
    writeFile(c.file);
    IniSettingsStore store(filePath());
    RelicorSettings s = Previous;
    EXPECT_EQ(ReadRegistry(store, s), c.result);

    // The table is built before the test runs and the home folder differs per machine, so "<home>"
    // is swapped for QDir::homePath() here.
    auto home = [](const QString &v) { return v == "<home>" ? QDir::homePath() : v; };
    EXPECT_EQ(s.InstallLanguage, home(c.expected.InstallLanguage));
    EXPECT_EQ(s.LastDirectory, home(c.expected.LastDirectory));
    EXPECT_EQ(s.SupportMailAddress, home(c.expected.SupportMailAddress));
}

// In QSettings' IniFormat an unquoted comma makes a string list and "@ByteArray(...)" or
// "@Size(...)" mark other variant types. Each of these counts as a wrong type. A quoted comma and
// a bare number read as plain text. In OtherVariantMailStopsThere the missing LastDirectory still
// gets its default before the mail value stops the read, while the mail keeps "prev-mail".
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTable,
    ::testing::Values(
        IniCase{"AllThree",
                "[Relicor]\nInstallLanguage=DANISH\nLastDirectory=/srv/docs\n"
                "SupportMailAddress=help@quorvane.example\n",
                true,
                {"DANISH", "/srv/docs", "help@quorvane.example"}},
        IniCase{"EmptyValueStaysEmpty",
                "[Relicor]\nInstallLanguage=\nLastDirectory=\n",
                true,
                {"", "", ""}},
        IniCase{"SectionWithoutValues", "[Relicor]\n", true, {"english", "<home>", ""}},
        IniCase{"ValuesOutsideTheSectionDoNotCount",
                "[General]\nInstallLanguage=danish\n[Other]\nLastDirectory=/tmp\n",
                true,
                {"english", "<home>", ""}},
        IniCase{"QuotedCommaIsText",
                "[Relicor]\nInstallLanguage=\"danish, english\"\n",
                true,
                {"danish, english", "<home>", ""}},
        IniCase{"NumberIsTextInIni", "[Relicor]\nInstallLanguage=7\n", true, {"7", "<home>", ""}},
        IniCase{"ListLanguageStopsAll",
                "[Relicor]\nInstallLanguage=danish, english\nLastDirectory=/srv\n"
                "SupportMailAddress=a@b.example\n",
                false, Previous},
        IniCase{"ByteArrayDirectoryStopsThere",
                "[Relicor]\nInstallLanguage=german\nLastDirectory=@ByteArray(/srv)\n"
                "SupportMailAddress=a@b.example\n",
                false,
                {"german", "prev-dir", "prev-mail"}},
        IniCase{"OtherVariantMailStopsThere",
                "[Relicor]\nInstallLanguage=german\nSupportMailAddress=@Size(1 2)\n",
                false,
                {"german", "<home>", "prev-mail"}}),
    [](const auto &info) { return std::string(info.param.name); });

// QSettings itself writes the values, so the file holds its own encodings for a list, a byte array
// and a size. The inner block destroys the writer, which syncs to disk, before the store opens the
// file.
TEST_F(IniStoreTest, WrongTypesWrittenByQSettingsAreRecognised)
{
    {
        QDir().mkpath(parentDir());
        QSettings w(filePath(), QSettings::IniFormat);
        w.setValue("Relicor/InstallLanguage", QStringList{"danish"});
        w.setValue("Relicor/LastDirectory", QByteArray("\x01\x02", 2));
        w.setValue("Relicor/SupportMailAddress", QSize(3, 4));
    }
    IniSettingsStore store(filePath());
    // Each of the three names must read as WrongType; the streamed name tells which one failed.
    for (const QString &name :
         {InstallLanguageValueName, LastDirectoryValueName, SupportMailAddressValueName}) {
        EXPECT_EQ(store.value(name).kind, SettingsValue::Kind::WrongType) << name.toStdString();
    }
}

TEST_F(IniStoreTest, WriteThenReadBack)
{
    writeFile("[Relicor]\nInstallLanguage=danish\nSupportMailAddress=help@quorvane.example\n");
    IniSettingsStore store(filePath());
    // Each folder holds characters that INI syntax treats specially or that need encoding: a
    // comma, a semicolon, an equals sign, leading and trailing spaces, non-ASCII letters, a
    // leading "@" and backslashes. Each must come back unchanged.
    const QString folders[] = {"/home/u/a, b; c=d", " /lead/and/trail ", "/home/u/Æblegrød/ünï",
                               "@odd", "C:\\Users\\u"};
    for (const QString &folder : folders) {
        RelicorSettings out;
        out.LastDirectory = folder;
        // `out` holds defaults in every other field, so the read below shows which keys the write
        // left alone.
        ASSERT_TRUE(WriteRegistry(store, out));

        RelicorSettings in;
        ASSERT_TRUE(ReadRegistry(store, in));
        EXPECT_EQ(in.LastDirectory, folder);
        // The values set outside the program survive the write.
        EXPECT_EQ(in.InstallLanguage, "danish");
        EXPECT_EQ(in.SupportMailAddress, "help@quorvane.example");
    }
    // The values must stay under the [Relicor] section, because keys outside it are not read, as
    // ValuesOutsideTheSectionDoNotCount shows.
    EXPECT_TRUE(readFile().contains("[Relicor]"));
}

// Neither the folder nor the file exists before the write, and the write must create both. Fields
// that were never written read back as defaults.
TEST_F(IniStoreTest, FirstWriteCreatesFolderAndFile)
{
    IniSettingsStore store(filePath());
    RelicorSettings out;
    out.LastDirectory = "/srv/documents";
    ASSERT_TRUE(WriteRegistry(store, out));
    EXPECT_TRUE(QFileInfo(filePath()).isFile());

    RelicorSettings in;
    ASSERT_TRUE(ReadRegistry(store, in));
    EXPECT_EQ(in.LastDirectory, "/srv/documents");
    EXPECT_EQ(in.InstallLanguage, "english");
}

// A directory occupies the file's path. The write must report failure and must not remove the
// directory.
TEST_F(IniStoreTest, FolderInPlaceOfTheFileFailsTheWrite)
{
    ASSERT_TRUE(QDir().mkpath(filePath()));
    IniSettingsStore store(filePath());
    RelicorSettings out;
    out.LastDirectory = "/srv";
    EXPECT_FALSE(WriteRegistry(store, out));
    EXPECT_TRUE(QFileInfo(filePath()).isDir());
}

TEST_F(IniStoreTest, UnwritableStoreReportsFailure)
{
    KELVARO_RUN_AS_UNPRIVILEGED_ACCOUNT();
    ASSERT_TRUE(QDir().mkpath(parentDir()));
    // The parent is made read-and-search only for its owner, so no file can be created in it.
    ASSERT_TRUE(QFile::setPermissions(parentDir(), QFile::ReadOwner | QFile::ExeOwner));
    IniSettingsStore store(filePath());
    RelicorSettings out;
    out.LastDirectory = "/srv";
    EXPECT_FALSE(WriteRegistry(store, out));
    // Write permission is restored so that the temporary directory can be removed at teardown.
    QFile::setPermissions(parentDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The read still succeeds and overwrites Previous with defaults, even though the folder cannot be
// made. Only the write fails, and the blocking file is left in place.
TEST_F(IniStoreTest, ParentThatCannotBeCreatedReadsDefaultsAndFailsOnlyTheWrite)
{
    // A plain file where the parent folder should be.
    QFile blocker(parentDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    IniSettingsStore store(filePath());
    RelicorSettings s = Previous;
    EXPECT_TRUE(ReadRegistry(store, s));
    EXPECT_EQ(s.InstallLanguage, "english");
    EXPECT_EQ(s.LastDirectory, QDir::homePath());
    EXPECT_EQ(s.SupportMailAddress, "");
    EXPECT_FALSE(WriteRegistry(store, s));
    EXPECT_TRUE(QFileInfo(parentDir()).isFile());
}

// An absolute XDG_CONFIG_HOME places the file at <dir>/Quorvane/Relicor.conf. An empty or relative
// value falls back to ~/.config. A read through CreateUserSettingsStore creates the Quorvane
// folder there.
TEST(UserSettingsFilePath, FollowsXdgConfigHome)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    EXPECT_EQ(UserSettingsFilePath(), dir.path() + "/Quorvane/Relicor.conf");

    auto store = CreateUserSettingsStore();
    RelicorSettings s;
    ASSERT_TRUE(ReadRegistry(*store, s));
    EXPECT_TRUE(QFileInfo(dir.path() + "/Quorvane").isDir());

    for (const QByteArray &unusable : {QByteArray(), QByteArray("relative/cfg")}) {
        qputenv("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(UserSettingsFilePath(), QDir::homePath() + "/.config/Quorvane/Relicor.conf");
    }
    // The variable is removed so that later tests in this process do not inherit it.
    qunsetenv("XDG_CONFIG_HOME");
}
