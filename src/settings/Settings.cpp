#include "settings/Settings.h"

#include <QDir>

QString DefaultLastDirectory()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\");
#else
    return QDir::homePath();
#endif
}

bool ReadRegistry(SettingsStore &store, RelicorSettings &settings)
{
    // A parent location that cannot be created holds no values: each setting takes its default,
    // and only the store at the end of the run fails.
    const bool parentExists = store.createParent();

    struct Item
    {
        const QString &name;
        QString RelicorSettings::*field;
        QString defaultValue;
    };
    const Item items[] = {
        {InstallLanguageValueName, &RelicorSettings::InstallLanguage, DefaultInstallLanguage},
        {LastDirectoryValueName, &RelicorSettings::LastDirectory, DefaultLastDirectory()},
        {SupportMailAddressValueName, &RelicorSettings::SupportMailAddress, QString()},
    };

    for (const Item &item : items) {
        const SettingsValue v = parentExists ? store.value(item.name) : SettingsValue::missing();
        switch (v.kind) {
        case SettingsValue::Kind::Missing:
            settings.*item.field = item.defaultValue;
            break;
        case SettingsValue::Kind::Text: {
            // A stored text ends at its first null character; the rest is dropped.
            const qsizetype nul = v.text.indexOf(QChar(u'\0'));
            settings.*item.field = nul < 0 ? v.text : v.text.left(nul);
            break;
        }
        case SettingsValue::Kind::WrongType:
            // This field and the later ones keep what they held.
            return false;
        }
    }
    return true;
}

bool WriteRegistry(SettingsStore &store, const RelicorSettings &settings)
{
    if (!store.createParent())
        return false;
    return store.setText(LastDirectoryValueName, settings.LastDirectory);
}

InterfaceLanguage InstallationInterfaceLanguage(SettingsStore &store)
{
    RelicorSettings settings;
    ReadRegistry(store, settings);
    return IsDanish(settings.InstallLanguage) ? InterfaceLanguage::Danish
                                              : InterfaceLanguage::English;
}
