// Settings that cannot be stored, files that are not INI, saved folders that are not
// folders or carry control characters: reading falls back, writing never destroys a file
// it could not read, and no value can smuggle in another.
#include "gui/browser/BrowserFixture.h"
#include "settings/Settings.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class HostileSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        useConfigHome(dir.filePath(QStringLiteral("config")));
    }

    void useConfigHome(const QString &path)
    {
        configHome = path;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path));
    }

    QString settingsFile() const { return configHome + QStringLiteral("/Quorvane/Relicor.conf"); }

    void writeSettingsFile(const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(configHome + QStringLiteral("/Quorvane")));
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray settingsFileBytes() const
    {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static RelicorSettings read()
    {
        RelicorSettings settings;
        ReadRegistry(*CreateUserSettingsStore(), settings);
        return settings;
    }

    QTemporaryDir dir;
    QString configHome;
};

} // namespace

TEST_F(HostileSettingsTest, FolderThatCannotBeCreatedReadsDefaultsAndStoresNothing)
{
    // Root may write anywhere; but nothing can be created below a regular file.
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    useConfigHome(blocker);

    RelicorSettings settings{QStringLiteral("kept"), QStringLiteral("/kept"), QStringLiteral("k")};
    EXPECT_TRUE(ReadRegistry(*CreateUserSettingsStore(), settings));
    // The language names the texts: an empty one would ask for "HelpLink_.txt".
    EXPECT_EQ(settings.InstallLanguage, DefaultInstallLanguage);
    EXPECT_EQ(settings.LastDirectory, DefaultLastDirectory());
    EXPECT_EQ(settings.SupportMailAddress, QString());
    settings.LastDirectory = QStringLiteral("/somewhere");
    EXPECT_FALSE(WriteRegistry(*CreateUserSettingsStore(), settings));
    EXPECT_TRUE(QFileInfo(blocker).isFile());
}

TEST_F(HostileSettingsTest, SettingsFileThatIsAFolderReadsAsDefaultsAndStoresNothing)
{
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    const RelicorSettings settings = read();
    EXPECT_EQ(settings.InstallLanguage, DefaultInstallLanguage);
    EXPECT_EQ(settings.LastDirectory, DefaultLastDirectory());
    RelicorSettings changed = settings;
    changed.LastDirectory = QStringLiteral("/somewhere");
    EXPECT_FALSE(WriteRegistry(*CreateUserSettingsStore(), changed));
    EXPECT_TRUE(QFileInfo(settingsFile()).isDir());
}

struct BrokenFile
{
    const char *name;
    QByteArray bytes;
};

void PrintTo(const BrokenFile &file, std::ostream *out)
{
    *out << file.name;
}

class BrokenSettingsFileTest : public HostileSettingsTest,
                               public ::testing::WithParamInterface<BrokenFile>
{};

// Whatever the file holds: reading ends, and storing the folder either leaves the file
// exactly as it was or stores it so that it reads back unchanged, beside the other values.
TEST_P(BrokenSettingsFileTest, ReadingEndsAndStoringNeverLosesOrChangesValues)
{
    writeSettingsFile(GetParam().bytes);
    RelicorSettings settings = read();
    const QString folder = QStringLiteral("/home/user/Documents");
    settings.LastDirectory = folder;
    if (WriteRegistry(*CreateUserSettingsStore(), settings)) {
        const SettingsValue stored = CreateUserSettingsStore()->value(LastDirectoryValueName);
        EXPECT_EQ(stored.kind, SettingsValue::Kind::Text);
        EXPECT_EQ(stored.text, folder);
    } else {
        EXPECT_EQ(settingsFileBytes(), GetParam().bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSettingsFileTest,
    ::testing::Values(
        BrokenFile{"BinaryGarbage", QByteArray("\x00\xff\xfe\x01[\x80\x81]\x00=\xff", 12)},
        BrokenFile{"UnterminatedSection", "[Relicor\nLastDirectory=/a\n"},
        BrokenFile{"Utf16Text", QByteArray("\xff\xfe[\0R\0]\0\n\0", 10)},
        BrokenFile{"LineOfOneMiB", "[Relicor]\nLastDirectory=" + QByteArray(1024 * 1024, 'a')},
        BrokenFile{"OnlyEqualsSigns", "=\n==\n[=]\n=[Relicor]\n"},
        BrokenFile{"UnterminatedQuote", "[Relicor]\nLastDirectory=\"/a\nInstallLanguage=x\n"},
        BrokenFile{"ListAndVariants", "[Relicor]\nInstallLanguage=a, b\n"
                                      "LastDirectory=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x7)\n"
                                      "SupportMailAddress=@ByteArray(x)\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HostileSettingsTest, ValueThatIsNoTextStopsTheReadingWithoutTakingIt)
{
    writeSettingsFile("[Relicor]\nInstallLanguage=danish\nLastDirectory=a, b\n"
                      "SupportMailAddress=support@quorvane.example\n");
    RelicorSettings settings{QString(), QStringLiteral("/before"), QStringLiteral("before")};
    EXPECT_FALSE(ReadRegistry(*CreateUserSettingsStore(), settings));
    EXPECT_EQ(settings.InstallLanguage, QStringLiteral("danish"));
    EXPECT_EQ(settings.LastDirectory, QStringLiteral("/before"));
    EXPECT_EQ(settings.SupportMailAddress, QStringLiteral("before"));
}

// A folder name with line breaks and other control characters is one value: it reads
// back as it was and cannot add a key or a section to the file.
TEST_F(HostileSettingsTest, ControlCharactersInTheSavedFolderCannotInjectValues)
{
    writeSettingsFile("[Relicor]\nInstallLanguage=english\n"
                      "SupportMailAddress=support@quorvane.example\n");
    RelicorSettings settings = read();
    const QString folder = QStringLiteral("/tmp/a\nSupportMailAddress=evil@example.com\r\n"
                                          "[Relicor]\nInstallLanguage=danish\t\x01\x1b[0m");
    settings.LastDirectory = folder;
    ASSERT_TRUE(WriteRegistry(*CreateUserSettingsStore(), settings));

    const RelicorSettings again = read();
    EXPECT_EQ(again.LastDirectory, folder);
    EXPECT_EQ(again.SupportMailAddress, QStringLiteral("support@quorvane.example"));
    EXPECT_EQ(again.InstallLanguage, QStringLiteral("english"));
}

// The saved folder as the browser receives it: a folder whose name holds control
// characters opens; the same text naming nothing, or naming a file, is reported and home
// opens instead.
TEST_F(BrowserFixture, SavedFolderWithControlCharactersOpensOnlyWhenItIsAFolder)
{
    const QString odd = makeDir(QStringLiteral("line\nbreak\ttab\x01"));
    const QString file = root.filePath(QStringLiteral("file\nname"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    createBrowser([](const QString &, const std::atomic<bool> *) { return false; });
    openAndWait(odd);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(browser->listedFolder(), odd);

    for (const QString &saved : {file, odd + QStringLiteral("\n"), QStringLiteral("\x1b[2J")}) {
        messages.clear();
        openAndWait(saved);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Error setting path: \"%1\"").arg(saved)});
        EXPECT_EQ(browser->listedFolder(), home);
    }
}
