#pragma once

#include "platform/DesktopServices.h"

#include <QList>
#include <QStringList>

// Records what would have been handed to the desktop: each link's own text and each local path,
// with the owner window it was handed over with.
class FakeDesktopServices : public DesktopServices
{
public:
    QStringList openedLinks;
    QList<WId> linkOwners; // one per entry of openedLinks
    QStringList openedPaths;
    QList<WId> pathOwners; // one per entry of openedPaths
    bool openSucceeds = true;
    QString clipboard;
    int clipboardWrites = 0;

    bool openLink(const QString &link, WId owner) override
    {
        openedLinks.append(link);
        linkOwners.append(owner);
        return openSucceeds;
    }
    bool openPath(const QString &path, WId owner) override
    {
        openedPaths.append(path);
        pathOwners.append(owner);
        return openSucceeds;
    }
    void setClipboardText(const QString &text) override
    {
        clipboard = text;
        ++clipboardWrites;
    }
    QString clipboardText() const override { return clipboard; }
};
