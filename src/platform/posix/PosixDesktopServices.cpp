#include "platform/posix/PosixDesktopServices.h"

#include "docscan/DocumentFolder.h"
#include "docscan/posix/PosixFileNames.h"
#include "platform/PlatformLog.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

PosixDesktopServices::PosixDesktopServices(QString opener)
    : FOpener(std::move(opener))
{}

QString PosixDesktopServices::DefaultOpener()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

bool PosixDesktopServices::openLink(const QString &link, WId)
{
    // Named by its scheme and host alone: a mail's address carries its whole text.
    const QUrl url(link, QUrl::TolerantMode);
    const QString named = url.scheme() + QStringLiteral(": ") + url.host();
    // The opener would read a leading "-" as an option of its own.
    if (link.isEmpty() || link.startsWith(u'-')) {
        qCWarning(lcDesktop).noquote() << "an empty or option-like link was not handed over";
        return false;
    }
    if (FOpener.isEmpty()) {
        // Decided here, not by Qt's services: they would warn with the whole address, a mail's
        // text included.
        qCWarning(lcDesktop).noquote()
            << "no program to open addresses was found (xdg-open is not on the PATH): the address"
            << named << "was not opened";
        return false;
    }
    return open(link, named);
}

bool PosixDesktopServices::openPath(const QString &path, WId)
{
    if (path.isEmpty())
        return false;
    // Absolute, so it starts with "/" and is never taken for an option; by the name's own bytes
    // (Qt's paths would turn a byte that is not UTF-8 into another character, and so name
    // another file or none).
    const QByteArray absolute = EncodePosixFileName(AbsoluteDocumentPath(path));
    const QUrl url = QUrl::fromEncoded("file://" + absolute.toPercentEncoding("/"));
    if (FOpener.isEmpty()) {
        qCWarning(lcDesktop).noquote() << "no program to open files was found (xdg-open is not on "
                                          "the PATH): a local file or folder was not opened";
        return false;
    }
    // The opener's argument is text: the path where it spells the bytes, else the file URL,
    // which names any bytes.
    const QString text = QFile::decodeName(absolute);
    return open(QFile::encodeName(text) == absolute ? text : QString::fromLatin1(url.toEncoded()),
                QStringLiteral("a local file or folder"));
}

bool PosixDesktopServices::open(const QString &argument, const QString &named)
{
    if (!QProcess::startDetached(FOpener, {argument})) {
        qCWarning(lcDesktop).noquote() << "the desktop's opener could not be started for" << named;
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
