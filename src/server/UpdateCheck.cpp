#include "server/UpdateCheck.h"

#include "app/DesktopServices.h"
#include "hostinfo/HostInfo.h"
#include "server/PermissionProtocol.h"
#include "server/ServerTransport.h"

#include <QCoreApplication>
#include <QUrl>

bool CheckForUpdates = true;

namespace {

QString tokenValue(const QString &reply, const QString &token)
{
    return GetTokenValue(reply, token, QStringLiteral("&"));
}

} // namespace

TClientDataFromServer ReadClientDataFromServer(const QString &reply)
{
    TClientDataFromServer data;
    data.Version = tokenValue(reply, QStringLiteral("Version"));
    data.DownloadInfoURL = tokenValue(reply, QStringLiteral("DownloadInfoURL"));
    data.DownloadSetupURL = tokenValue(reply, QStringLiteral("DownloadSetupURL"));
    data.DownloadUpdateOnlyURL = tokenValue(reply, QStringLiteral("DownloadUpdateOnlyURL"));
    return data;
}

bool IsNewerClientVersion(const QString &serverVersion, const QString &currentVersion)
{
    // QString's ordering is exactly this: code units as unsigned numbers, a
    // beginning before the longer text.
    return QString::compare(serverVersion, currentVersion, Qt::CaseSensitive) > 0;
}

QString UpdateNoticeText(const QString &version)
{
    QString shown = version;
    shown.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    return QStringLiteral("A new program version (") + shown +
           QStringLiteral(") is available. Download it <link>here</link>");
}

std::optional<UpdateCheckResult> RunUpdateCheck(const QString &currentVersion,
                                                const UpdateRequestFunction &send)
{
    if (!CheckForUpdates)
        return std::nullopt;
    // Never again in this run, whatever happens below.
    CheckForUpdates = false;

    UpdateCheckResult result;
    result.CurrentClientVersion = currentVersion;
    const QString reply = send ? send(BuildCheckUpdateRequest()) : QString();
    result.ClientData = ReadClientDataFromServer(reply);
    if (IsNewerClientVersion(result.ClientData.Version, result.CurrentClientVersion)) {
        result.InfoLinkCaption = UpdateNoticeText(result.ClientData.Version);
        result.InfoIconVisible = true;
    }
    return result;
}

std::optional<UpdateCheckResult> RunUpdateCheck(HttpClient &HTTPClient)
{
    if (!CheckForUpdates)
        return std::nullopt;
    const QString currentVersion =
        GetFileVersion(QCoreApplication::applicationFilePath(), QStringLiteral("%d.%d.%d.%d"));
    return RunUpdateCheck(currentVersion, [&HTTPClient](const QString &request) {
        return SendServerRequest(HTTPClient, request);
    });
}

bool IsWebAddress(const QString &url)
{
    for (const QChar c : url) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme(); // QUrl keeps schemes in lower case
    return scheme == u"http" || scheme == u"https";
}

bool OpenWebAddress(DesktopServices &desktop, const QString &address,
                    const UnopenedAddressReport &report)
{
    if (!IsWebAddress(address))
        return false;
    if (!desktop.openUrl(QUrl(address, QUrl::StrictMode)) && report)
        report(address);
    return true;
}

bool OpenDownloadInfoURL(DesktopServices &desktop, const TClientDataFromServer &clientData,
                         const UnopenedAddressReport &report)
{
    return OpenWebAddress(desktop, clientData.DownloadInfoURL, report);
}

QString WebPageNotOpenedMessage(const QString &address)
{
    return QStringLiteral("The web page could not be opened: no web browser could be started.\n\n"
                          "Copy its address into a web browser:\n") +
           address;
}
