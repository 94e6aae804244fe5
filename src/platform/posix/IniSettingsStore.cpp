#include "platform/posix/IniSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {
const QString SectionName = QStringLiteral("Relicor");

// Whether QSettings can read the file at path (true when there is none). It parses a
// file on first access, not on construction, and reports a format error only to the
// object that parsed it (later ones share that reading), so a private copy is parsed.
bool isReadableIni(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    const QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("check.conf"));
    if (!dir.isValid() || !QFile::copy(path, copy))
        return false;
    QSettings check(copy, QSettings::IniFormat);
    check.allKeys();
    return check.status() == QSettings::NoError;
}
} // namespace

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
    // A file that could not be read must not be replaced by one holding only
    // this value.
    if (!isReadableIni(m_filePath))
        return false;
    QSettings settings(m_filePath, QSettings::IniFormat);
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
