/*
 * Chooses the help page's four web links by installation language. A Danish setting gets the
 * Danish links and every other value gets the English ones.
 */
#include "settings/HelpLinks.h"

#include "settings/HelpLinkConfig.h"
#include "settings/TextResources.h"

THelpLinkRecord HelpLinkRec;

THelpLinkRecord HelpLinksFor(const QString &installLanguage)
{
    // IsDanish lowers only A-Z, so "DANISH" or "Danish" also gets the Danish set.
    if (IsDanish(installLanguage)) {
        return {QStringLiteral(KELVARO_LINK_KVR_FAQ_DA),
                QStringLiteral(KELVARO_LINK_FILEOPEN_FAQ_DA), QStringLiteral(KELVARO_LINK_DRM_DA),
                QStringLiteral(KELVARO_LINK_COMPANY_DA)};
    }
    return {QStringLiteral(KELVARO_LINK_KVR_FAQ_EN), QStringLiteral(KELVARO_LINK_FILEOPEN_FAQ_EN),
            QStringLiteral(KELVARO_LINK_DRM_EN), QStringLiteral(KELVARO_LINK_COMPANY_EN)};
}
