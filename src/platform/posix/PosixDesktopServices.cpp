#include "platform/posix/PosixDesktopServices.h"

#include "platform/PlatformLog.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

bool PosixDesktopServices::openUrl(const QUrl &url)
{
    // Named by its scheme and host alone: a mail's address carries its whole text.
    const QString named = url.scheme() + QStringLiteral(": ") + url.host();
    if (!url.isValid()) {
        qCWarning(lcDesktop).noquote() << "an invalid address was not handed to the desktop";
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        qCWarning(lcDesktop).noquote() << "the desktop did not open the address" << named;
        return false;
    }
    return true;
}

void PosixDesktopServices::setClipboardText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString PosixDesktopServices::clipboardText() const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        return clipboard->text();
    return {};
}

std::unique_ptr<DesktopServices> CreateDesktopServices()
{
    return std::make_unique<PosixDesktopServices>();
}
