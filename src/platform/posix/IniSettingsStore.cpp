#include "platform/posix/IniSettingsStore.h"

#include "platform/PlatformLog.h"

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
// Why QSettings could not write the file, as far as the file system tells: QSettings reports
// only that access failed.
QString writeFailure(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("its folder is missing");
    if (file.exists() && !file.isFile())
        return QStringLiteral("it is not a regular file");
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the file is not writable");
    if (!folder.isWritable())
        return QStringLiteral("its folder is not writable");
    return QStringLiteral("the file could not be written (disk full?)");
}
} // namespace

IniSettingsStore::IniSettingsStore(const QString &filePath)
    : m_filePath(filePath)
{}

bool IniSettingsStore::createParent()
{
    const QFileInfo file(m_filePath);
    if (QDir().mkpath(file.absolutePath()))
        return true;
    qCWarning(lcSettings).noquote() << "the folder" << file.dir().dirName() << "of the settings"
                                    << "file could not be made";
    return false;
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
    // Named by the file's name alone: the folders above it carry the user's name.
    const QString fileName = QFileInfo(m_filePath).fileName();
    if (!isReadableIni(m_filePath)) {
        qCWarning(lcSettings).noquote() << name << "was not stored: the settings file" << fileName
                                        << "cannot be read, so it is left as it is";
        return false;
    }
    QSettings settings(m_filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        qCWarning(lcSettings).noquote()
            << name << "was not stored: the settings file" << fileName << "cannot be read";
        return false;
    }
    settings.beginGroup(SectionName);
    settings.setValue(name, text);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qCWarning(lcSettings).noquote() << name << "was not stored in the settings file" << fileName
                                        << "-" << writeFailure(m_filePath);
        return false;
    }
    return true;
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
