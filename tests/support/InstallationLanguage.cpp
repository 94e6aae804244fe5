// Linked into a test program, this installs the interface's language by an installation language
// before the first case runs, as the program does before it builds its window: the cases then
// meet the texts a user of that installation meets. KELVARO_TEST_INSTALL_LANGUAGE holds the
// setting's value in brackets ("[german]", "[]" for an empty one); without it nothing is
// installed.

#include "fakes/FakeSettingsStore.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

namespace {

class InstallationLanguage : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const QString named = qEnvironmentVariable("KELVARO_TEST_INSTALL_LANGUAGE");
        if (named.isEmpty())
            return;
        ASSERT_TRUE(named.startsWith(u'[') && named.endsWith(u']'))
            << "KELVARO_TEST_INSTALL_LANGUAGE holds the setting in brackets: "
            << named.toStdString();
        FakeSettingsStore store;
        store.setTextValue(InstallLanguageValueName, named.mid(1, named.size() - 2));
        ASSERT_TRUE(InstallInterfaceLanguage(InstallationInterfaceLanguage(store)));
    }
};

const auto *const registered = ::testing::AddGlobalTestEnvironment(new InstallationLanguage);

} // namespace
