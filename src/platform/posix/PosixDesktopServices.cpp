#include "platform/posix/PosixDesktopServices.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

bool PosixDesktopServices::openUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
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
