#include "app/posix/IniSettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
const QString SectionName = QStringLiteral("Relicor");
}

IniSettingsStore::IniSettingsStore(const QString &filePath)
    : m_filePath(filePath)
{}

bool IniSettingsStore::createParent()
{
    return QDir().mkpath(QFileInfo(m_filePath).absolutePath());
}

SettingsValue IniSettingsStore::value(const QString &name) const
{
    // Only writing may create the file.
    if (!QFileInfo(m_filePath).isFile())
        return SettingsValue::missing();
    QSettings settings(m_filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return SettingsValue::missing();
    settings.beginGroup(SectionName);
    if (!settings.contains(name))
        return SettingsValue::missing();
    // INI reads "a, b" as a list and "@ByteArray(...)" / "@Variant(...)" as
    // other types: none of them is a single text.
    const QVariant v = settings.value(name);
    if (v.typeId() != QMetaType::QString)
        return SettingsValue::wrongType();
    return SettingsValue::ofText(v.toString());
}

bool IniSettingsStore::setText(const QString &name, const QString &text)
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    // A file that could not be read must not be replaced by one holding only
    // this value.
    if (settings.status() != QSettings::NoError)
        return false;
    settings.beginGroup(SectionName);
    settings.setValue(name, text);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString UserSettingsFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Quorvane/Relicor.conf");
}

std::unique_ptr<SettingsStore> CreateUserSettingsStore()
{
    return std::make_unique<IniSettingsStore>(UserSettingsFilePath());
}
