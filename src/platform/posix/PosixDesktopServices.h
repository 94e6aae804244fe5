#pragma once

#include "platform/DesktopServices.h"

// Links and local files through the desktop's opener (xdg-open), which gets the link's own text
// or the absolute path as its one argument. Without one nothing is opened, and the log says so
// in its own words (Qt's services would decide that themselves and warn with the whole address).
// The owner window has no meaning here. The clipboard through the session's selection
// owner.
class PosixDesktopServices : public DesktopServices
{
public:
    // `opener`: the program that opens a link or path given as its one argument; empty where
    // there is none.
    explicit PosixDesktopServices(QString opener = DefaultOpener());

    // xdg-open where it is on the PATH, else empty.
    static QString DefaultOpener();

    bool openLink(const QString &link, WId owner) override;
    bool openPath(const QString &path, WId owner) override;
    void setClipboardText(const QString &text) override;
    QString clipboardText() const override;

private:
    bool open(const QString &argument, const QString &named);

    QString FOpener;
};
