/*
 * Checks how the interface language is chosen and installed. LanguageOfLocaleVariables picks
 * English or Danish from four locale variables, and InstallationInterfaceLanguage picks it from
 * the installer's setting in a settings store. InstallInterfaceLanguage loads or removes the
 * translation catalogues and sets the default QLocale, which ShownReleaseDate then uses to format
 * a date. Because installing changes state for the whole process, the fixture returns to English
 * after each of its cases.
 */
#include "i18n/InterfaceLanguage.h"

#include "fakes/FakeSettingsStore.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

// Every case leaves the interface English, as the others expect it.
class InterfaceLanguageTest : public ::testing::Test
{
protected:
    // Without this reset, a Danish case would leave its translators and locale behind for the
    // tests that follow in the same process.
    void TearDown() override { InstallInterfaceLanguage(InterfaceLanguage::English); }
};

struct LocaleCase
{
    const char *name;
    QString language, lcAll, lcMessages, lang;
    InterfaceLanguage expected;
};

std::ostream &operator<<(std::ostream &out, const LocaleCase &c)
{
    // Lets gtest show a failing row by its description.
    return out << c.name;
}

class LocaleVariables : public ::testing::TestWithParam<LocaleCase>
{};

TEST_P(LocaleVariables, ChooseTheToolsLanguage)
{
    const LocaleCase &c = GetParam();
    EXPECT_EQ(LanguageOfLocaleVariables(c.language, c.lcAll, c.lcMessages, c.lang), c.expected);
}

constexpr InterfaceLanguage En = InterfaceLanguage::English;
constexpr InterfaceLanguage Da = InterfaceLanguage::Danish;

// LC_ALL, then LC_MESSAGES, then LANG decide the locale, and "C", "C.UTF-8" or "POSIX" there means
// English, with LANGUAGE ignored. Otherwise the first LANGUAGE entry with a catalogue wins, so
// "de:fr:da_DK" gives Danish. If LANGUAGE names no known language, the locale decides, and with no
// locale set it is not read at all. Only the language part "da" counts as Danish, so "dan" gives
// English.
INSTANTIATE_TEST_SUITE_P(
    Table, LocaleVariables,
    ::testing::Values(
        LocaleCase{"nothing set", "", "", "", "", En},
        LocaleCase{"LANG Danish", "", "", "", "da_DK.UTF-8", Da},
        LocaleCase{"LANG bare da", "", "", "", "da", Da},
        LocaleCase{"LANG Danish with modifier", "", "", "", "da_DK@euro", Da},
        LocaleCase{"LANG German", "", "", "", "de_DE.UTF-8", En},
        LocaleCase{"LANG a name that only begins like Danish", "", "", "", "dan", En},
        LocaleCase{"LC_ALL=C overrides a Danish LANG", "", "C", "", "da_DK.UTF-8", En},
        LocaleCase{"LC_ALL=C.UTF-8", "", "C.UTF-8", "", "da_DK.UTF-8", En},
        LocaleCase{"LC_ALL=C ignores LANGUAGE", "da", "C", "", "", En},
        LocaleCase{"POSIX ignores LANGUAGE", "da", "", "", "POSIX", En},
        LocaleCase{"LANGUAGE alone is not read", "da", "", "", "", En},
        LocaleCase{"LC_ALL Danish over an English LANG", "", "da_DK.UTF-8", "", "en_US.UTF-8", Da},
        LocaleCase{"LC_ALL English over Danish messages", "", "en_GB.UTF-8", "da_DK.UTF-8", "", En},
        LocaleCase{"LC_MESSAGES over LANG", "", "", "da_DK.UTF-8", "en_US.UTF-8", Da},
        LocaleCase{"LANGUAGE Danish first", "da:en", "", "", "en_US.UTF-8", Da},
        LocaleCase{"LANGUAGE English first", "en:da", "", "", "da_DK.UTF-8", En},
        LocaleCase{"LANGUAGE passes over languages without a catalogue", "de:fr:da_DK", "", "",
                   "en_US.UTF-8", Da},
        LocaleCase{"LANGUAGE without a known language leaves it to the locale", "de:fr", "", "",
                   "da_DK.UTF-8", Da}),
    [](const ::testing::TestParamInfo<LocaleCase> &info) {
        // Rows are named by index because gtest names allow only letters, digits and underscores,
        // which the descriptions do not keep to.
        return "case" + std::to_string(info.index);
    });

TEST_F(InterfaceLanguageTest, DanishInstallsOurCatalogueQtsOwnAndTheDanishLocale)
{
    ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::Danish));
    EXPECT_EQ(CurrentInterfaceLanguage(), InterfaceLanguage::Danish);
    EXPECT_EQ(QCoreApplication::translate("WizardControl", "&Next"), QString::fromUtf8("&Næste"));
    // Qt's own texts: the message boxes' standard buttons.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuller");
    EXPECT_EQ(QLocale().language(), QLocale::Danish);
    // The Danish locale groups thousands with a dot and uses a comma for decimals.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1.234,5");
}

TEST_F(InterfaceLanguageTest, EnglishRemovesTheCataloguesAgain)
{
    ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::Danish));
    ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::English));
    EXPECT_EQ(CurrentInterfaceLanguage(), InterfaceLanguage::English);
    // With the catalogues removed, both the program's texts and Qt's come back as their
    // untranslated source texts.
    EXPECT_EQ(QCoreApplication::translate("WizardControl", "&Next"), "&Next");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(QLocale().language(), QLocale::English);
}

TEST_F(InterfaceLanguageTest, InstallingTwiceInstallsOnce)
{
    ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::Danish));
    // A second Danish install must not add another translator on top of the first, so that English
    // can still remove them all.
    ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::Danish));
    ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::English));
    // A translator left behind by the first would still answer.
    EXPECT_EQ(QCoreApplication::translate("WizardControl", "&Next"), "&Next");
}

// The installation language, as the program reads it before its window, by the settings' rule.
TEST_F(InterfaceLanguageTest, TheInstallationLanguageChoosesByTheSettingsRule)
{
    const struct
    {
        std::optional<QString> setting; // none: the value is missing
        InterfaceLanguage expected;
    } cases[] = {
        {QString("danish"), Da},  {QString("DANISH"), Da},  {QString("Danish"), Da},
        {QString(" danish"), En}, {QString("danish "), En}, {QString("dansk"), En},
        {QString("english"), En}, {QString("german"), En},  {QString(""), En},
        {std::nullopt, En},
    };
    for (const auto &c : cases) {
        // A fresh store for each row, so no value carries over. Only "danish" in any letter case
        // selects Danish. Surrounding spaces, the Danish spelling, other languages, an empty text
        // and a missing value all give English.
        FakeSettingsStore store;
        if (c.setting)
            store.setTextValue(InstallLanguageValueName, *c.setting);
        EXPECT_EQ(InstallationInterfaceLanguage(store), c.expected)
            << (c.setting ? c.setting->toStdString() : "(missing)");
    }
}

TEST_F(InterfaceLanguageTest, ReleaseDateFollowsTheInterfaceLanguageWhenItIsAnIsoDate)
{
    const struct
    {
        const char *resource;
        const char *english;
        const char *danish;
    } cases[] = {
        {"2013-02-06", "2013-02-06", "6. februar 2013"},
        {"2024-12-31", "2024-12-31", "31. december 2024"},
        {"2013-02-30", "2013-02-30", "2013-02-30"}, // no such day
        {"2013-2-6", "2013-2-6", "2013-2-6"},
        {"2013-02-06T10:00", "2013-02-06T10:00", "2013-02-06T10:00"},
        {"6 Feb 2013", "6 Feb 2013", "6 Feb 2013"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        // Installed again in each round, since the fixture resets the language only after the
        // whole test.
        ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::English));
        // English shows the text as given. Danish rewrites only a valid date written exactly as
        // YYYY-MM-DD, giving day, month name and year. An impossible day, single-digit parts, a
        // time suffix, other formats and empty text are all shown unchanged.
        EXPECT_EQ(ShownReleaseDate(c.resource), QString::fromUtf8(c.english)) << c.resource;
        ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::Danish));
        EXPECT_EQ(ShownReleaseDate(c.resource), QString::fromUtf8(c.danish)) << c.resource;
    }
}

} // namespace
