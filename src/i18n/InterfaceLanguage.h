#pragma once

#include <QString>

// The languages the interface speaks: English, the texts as the sources write them, and Danish,
// from the catalogues carried inside the programs (ours and Qt's own for its standard texts).
enum class InterfaceLanguage { English, Danish };

// Installs the catalogues of `language` in the application, in place of any installed before,
// and makes its locale the default one, so that the dates and numbers shown follow it. English
// needs no catalogue. Call it before the texts are made: a text already shown stays as it is.
// False when a catalogue could not be installed (the interface then stays English).
bool InstallInterfaceLanguage(InterfaceLanguage language);

// The language last installed; English before any.
InterfaceLanguage CurrentInterfaceLanguage();

// The language of the messages by the locale variables, as the C library reads them: the first
// of LC_ALL, LC_MESSAGES and LANG that is set names the locale; "C", "POSIX" or none means
// English, and LANGUAGE is read only otherwise: its first entry that names Danish or English
// decides. Danish is "da" with or without a territory, encoding or modifier.
InterfaceLanguage LanguageOfLocaleVariables(const QString &language, const QString &lcAll,
                                            const QString &lcMessages, const QString &lang);

// The system's language for the messages of the command-line tools: on Linux the locale
// variables of the environment, on Windows the user's interface language.
InterfaceLanguage SystemInterfaceLanguage();

// The release date of the version resource as the about box shows it: a valid ISO date
// (yyyy-MM-dd) in the Danish interface as Danish writes a date, any other text, and every text
// in the English interface, as it stands.
QString ShownReleaseDate(const QString &releaseDate);
