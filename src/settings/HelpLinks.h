#pragma once

#include <QString>

// The web pages the help page leads to.
struct THelpLinkRecord
{
    QString Link_KVR_FAQ;      // this product's FAQ
    QString Link_FileOpen_FAQ; // the FAQ about the FileOpen plug-in
    QString Link_DRM;          // the maker's page on document protection
    QString Link_Company;      // the maker's home page
};

// Filled once at start-up from HelpLinksFor; empty until then.
extern THelpLinkRecord HelpLinkRec;

// The Danish links when the language is Danish, else the English ones.
THelpLinkRecord HelpLinksFor(const QString &installLanguage);
