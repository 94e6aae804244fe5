// The settings store's reading over any file content, through the INI backend at
// ${XDG_CONFIG_HOME}/Quorvane/Relicor.conf. Whatever the file holds, reading ends
// without harm; when a folder could be stored afterwards, it reads back unchanged.
#include "FuzzSupport.h"

#include "settings/Settings.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Bytes after the first NUL are the folder stored afterwards.
    const std::vector<QByteArrayView> parts =
        fuzz::splitAtNul(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), 2);

    // A new folder each time: the INI backend caches what it has read, by file.
    static int run = 0;
    const QString home = fuzz::scratchDir() + QStringLiteral("/config-%1").arg(run++);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home));
    fuzz::check(QDir().mkpath(home + QStringLiteral("/Quorvane")), "cannot create the folder");
    const QString file = home + QStringLiteral("/Quorvane/Relicor.conf");
    fuzz::check(fuzz::writeFile(file, parts[0]), "cannot write the settings file");

    const std::unique_ptr<SettingsStore> store = CreateUserSettingsStore();
    RelicorSettings settings;
    ReadRegistry(*store, settings);

    if (parts.size() > 1) {
        RelicorSettings stored = settings;
        stored.LastDirectory = QString::fromUtf8(parts[1]);
        if (WriteRegistry(*store, stored)) {
            const SettingsValue again = CreateUserSettingsStore()->value(LastDirectoryValueName);
            fuzz::check(again.kind == SettingsValue::Kind::Text &&
                            again.text == stored.LastDirectory,
                        "a stored folder reads back changed");
        }
    }
    QDir(home).removeRecursively();
    return 0;
}
