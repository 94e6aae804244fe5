/*
 * Switches the interface language by installing Qt translators from embedded catalogues and
 * setting the default QLocale, and works out the system language from Windows or the POSIX locale
 * variables. The translators installed last are kept in a static list, so the next switch can
 * remove and delete them first. currentLanguage records the result, and ShownReleaseDate reads it
 * to decide how to show a date.
 */
#include "i18n/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QTranslator>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Ours, and Qt's own for its standard texts (the menus of text fields, the buttons of message
// boxes), of the same Qt version as the programs.
constexpr const char *DanishCatalogues[] = {":/kelvaro/i18n/kelvaro_da.qm",
                                            ":/kelvaro/i18n/qtbase_da.qm"};

QList<QPointer<QTranslator>> &installedTranslators()
{
    // QPointer entries turn null when a translator is deleted elsewhere, for instance along with
    // its parent, the application object, so removal skips them.
    static QList<QPointer<QTranslator>> translators;
    return translators;
}

InterfaceLanguage currentLanguage = InterfaceLanguage::English;

void removeInstalledTranslators()
{
    for (const QPointer<QTranslator> &translator : installedTranslators()) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    installedTranslators().clear();
}

// "da", "da_DK", "da_DK.UTF-8", "da_DK@euro" and the like.
bool namesDanish(const QString &locale)
{
    return locale == u"da" || locale.startsWith(u"da_") || locale.startsWith(u"da.") ||
           locale.startsWith(u"da@");
}

bool namesEnglish(const QString &locale)
{
    return locale == u"en" || locale.startsWith(u"en_") || locale.startsWith(u"en.") ||
           locale.startsWith(u"en@");
}

} // namespace

bool InstallInterfaceLanguage(InterfaceLanguage language)
{
    removeInstalledTranslators();
    // Reset first so that any early return leaves English recorded, matching the translators just
    // removed.
    currentLanguage = InterfaceLanguage::English;
    if (language == InterfaceLanguage::English) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        return true;
    }
    QList<QPointer<QTranslator>> loaded;
    // All catalogues are loaded before any is installed. If one fails to load, those already
    // loaded are deleted, so none is installed.
    for (const char *path : DanishCatalogues) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QString::fromLatin1(path))) {
            delete translator;
            for (const QPointer<QTranslator> &done : loaded)
                delete done;
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
            return false;
        }
        loaded.append(translator);
    }
    for (const QPointer<QTranslator> &translator : loaded)
        QCoreApplication::installTranslator(translator);
    installedTranslators() = loaded;
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    currentLanguage = InterfaceLanguage::Danish;
    return true;
}

InterfaceLanguage CurrentInterfaceLanguage()
{
    return currentLanguage;
}

InterfaceLanguage LanguageOfLocaleVariables(const QString &language, const QString &lcAll,
                                            const QString &lcMessages, const QString &lang)
{
    QString locale = lcAll;
    if (locale.isEmpty())
        locale = lcMessages;
    if (locale.isEmpty())
        locale = lang;
    // The first non-empty variable wins, so LC_ALL="C" gives English whatever LANGUAGE holds.
    if (locale.isEmpty() || locale == u"C" || locale.startsWith(u"C.") || locale == u"POSIX")
        return InterfaceLanguage::English;
    // Entries are tried in order: "de:da" gives Danish because "de" names neither language, while
    // "en:da" gives English even with LANG="da_DK.UTF-8".
    for (const QString &entry : language.split(u':', Qt::SkipEmptyParts)) {
        if (namesDanish(entry))
            return InterfaceLanguage::Danish;
        if (namesEnglish(entry))
            return InterfaceLanguage::English;
    }
    return namesDanish(locale) ? InterfaceLanguage::Danish : InterfaceLanguage::English;
}

InterfaceLanguage SystemInterfaceLanguage()
{
#ifdef Q_OS_WIN
    // PRIMARYLANGID drops the sublanguage, so any Danish variant counts.
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_DANISH ? InterfaceLanguage::Danish
                                                                      : InterfaceLanguage::English;
#else
    return LanguageOfLocaleVariables(
        qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"),
        qEnvironmentVariable("LC_MESSAGES"), qEnvironmentVariable("LANG"));
#endif
}

QString ShownReleaseDate(const QString &releaseDate)
{
    if (currentLanguage != InterfaceLanguage::Danish)
        return releaseDate;
    const QDate date = QDate::fromString(releaseDate, Qt::ISODate);
    // Qt reads a few more forms as ISO dates than the one the resource holds; only that one is
    // taken for a date.
    if (!date.isValid() || date.toString(Qt::ISODate) != releaseDate)
        return releaseDate;
    // The date is written through the default locale, which the Danish install set, so the month
    // name comes out in Danish.
    return QLocale().toString(date, QStringLiteral("d. MMMM yyyy"));
}
