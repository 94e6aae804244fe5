#pragma once

#include "i18n/InterfaceLanguage.h"
#include "platform/SettingsStore.h"
#include "settings/HelpLinks.h"
#include "settings/TextResources.h"

#include <QString>

// The three per-user settings of the program.
struct RelicorSettings
{
    QString InstallLanguage;    // chooses the texts and help links; read only
    QString LastDirectory;      // the folder the document browser starts in
    QString SupportMailAddress; // recipient of the support mail; read only
};

// Value names inside the "Relicor" section.
inline const QString InstallLanguageValueName = QStringLiteral("InstallLanguage");
inline const QString LastDirectoryValueName = QStringLiteral("LastDirectory");
inline const QString SupportMailAddressValueName = QStringLiteral("SupportMailAddress");

inline const QString DefaultInstallLanguage = QStringLiteral("english");

// Where the document browser starts when no folder has been stored: the
// user's home folder, where a user's documents live.
QString DefaultLastDirectory();

// Reads the three settings in the order InstallLanguage, LastDirectory,
// SupportMailAddress. A missing value takes its default; an existing empty
// one stays empty. A value that is not a single text stops the reading: that
// field and every later one keep their previous content and the result is
// false. The first read creates the store's parent location; when it cannot
// be created, every value reads as missing.
bool ReadRegistry(SettingsStore &store, RelicorSettings &settings);

// The interface's language by the installation language (IsDanish), read from the store as
// ReadRegistry reads it.
InterfaceLanguage InstallationInterfaceLanguage(SettingsStore &store);

// Stores LastDirectory (the only setting the program writes). True when stored.
bool WriteRegistry(SettingsStore &store, const RelicorSettings &settings);
