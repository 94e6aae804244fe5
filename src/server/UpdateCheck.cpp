/*
 * Runs the single update check of a program run and turns the server's reply into what the window
 * shows. UpdateCheckJob::start calls begin, which takes the shared InProcess flag and starts the
 * request, either through HttpClient::startGet or through a WorkerTask wrapped around a send
 * function. The reply arrives in finish, which releases the flag, reads the version and the three
 * download addresses, compares versions and passes the outcome to the Finished callback. Addresses
 * from the reply are opened only when they are absolute http or https addresses with a host.
 */
#include "server/UpdateCheck.h"

#include "hostinfo/HostInfo.h"
#include "platform/DesktopServices.h"
#include "runtime/WorkerTask.h"
#include "server/HttpClient.h"
#include "server/PermissionProtocol.h"
#include "server/ServerLog.h"
#include "server/ServerTransport.h"

#include <QCoreApplication>
#include <QUrl>

// The first begin clears this, so every later start returns false.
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
    // The notice is rich text with its own <link> tag. Escaping the angle brackets stops a version
    // sent by the server from adding tags to it.
    shown.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    return QCoreApplication::translate("UpdateCheck",
                                       "A new program version (%1) is available. Download it "
                                       "<link>here</link>")
        .arg(shown);
}

UpdateCheckResult UpdateCheckOutcome(const QString &currentVersion, const QString &reply)
{
    UpdateCheckResult result;
    result.CurrentClientVersion = currentVersion;
    result.ClientData = ReadClientDataFromServer(reply);
    if (IsNewerClientVersion(result.ClientData.Version, result.CurrentClientVersion)) {
        result.InfoLinkCaption = UpdateNoticeText(result.ClientData.Version);
        result.InfoIconVisible = true;
    }
    return result;
}

QString OwnClientVersion()
{
    return GetFileVersion(QCoreApplication::applicationFilePath(), QStringLiteral("%d.%d.%d.%d"));
}

UpdateCheckJob::UpdateCheckJob(Finished finished)
    : FFinished(std::move(finished))
{}

UpdateCheckJob::~UpdateCheckJob()
{
    // A job destroyed in mid-check releases InProcess through abandon, so later exchanges are not
    // refused.
    abandon();
}

bool UpdateCheckJob::start(HttpClient &HTTPClient)
{
    // HTTPClient is captured by reference, so it must stay alive until the request ends.
    return begin(OwnClientVersion(), [&HTTPClient](const QString &request, auto done) {
        return HTTPClient.startGet(request, std::move(done));
    });
}

bool UpdateCheckJob::start(const QString &currentVersion, UpdateRequestFunction send)
{
    // An empty send is never called. The reply then stays empty, and finish logs that no reply
    // came.
    return begin(currentVersion, [send = std::move(send)](const QString &request, auto done) {
        // The worker owns what it fills; the reply reaches `done` only through it.
        auto reply = std::make_shared<QString>();
        return std::make_unique<WorkerTask>(
            [send, request, reply] {
                if (send)
                    *reply = send(request);
            },
            [reply, done = std::move(done)] { done(*reply); });
    });
}

bool UpdateCheckJob::begin(const QString &currentVersion, const StartRequest &startRequest)
{
    // Returns false only when a check has already run in this run of the program. True means the
    // check was started or was already finished with an empty reply.
    if (!CheckForUpdates)
        return false;
    // Never again in this run, whatever happens below.
    CheckForUpdates = false;
    FCurrentClientVersion = currentVersion;
    // The check is refused at once: finish runs with an empty reply before start returns. FRunning
    // stays false, so finish leaves the other exchange's flag set.
    if (InProcess) {
        qCWarning(lcUpdate) << "no update check: another exchange is under way";
        finish(QString());
        return true;
    }
    InProcess = true;
    // FRunning records that this job set InProcess, so only this job clears the flag again.
    FRunning = true;
    FTask =
        startRequest(BuildCheckUpdateRequest(), [this](const QString &reply) { finish(reply); });
    // A null task means nothing was started, so finish reports an empty reply and frees the flag.
    if (!FTask)
        finish(QString());
    return true;
}

void UpdateCheckJob::finish(const QString &reply)
{
    if (FRunning) {
        FRunning = false;
        InProcess = false;
    }
    const UpdateCheckResult result = UpdateCheckOutcome(FCurrentClientVersion, reply);
    if (reply.isEmpty())
        qCWarning(lcUpdate) << "the update check got no reply";
    else if (result.ClientData.Version.isEmpty())
        qCWarning(lcUpdate) << "the update check's reply of" << reply.size()
                            << "characters names no version";
    else
        qCDebug(lcUpdate).noquote() << "the server names version" << result.ClientData.Version
                                    << "- this copy is" << FCurrentClientVersion;
    // The task stays until the next start or the end of the job: it is the caller here.
    if (FFinished)
        FFinished(result);
}

bool UpdateCheckJob::isRunning() const
{
    return FRunning;
}

void UpdateCheckJob::abandon()
{
    if (!FRunning)
        return;
    // Neither finish nor Finished runs here. Once begin has returned, FRunning is true only with a
    // non-null FTask, because a null task goes through finish.
    FRunning = false;
    InProcess = false;
    FTask->abandon();
}

bool IsWebAddress(const QString &url)
{
    for (const QChar c : url) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    // A relative address, or one without a host, is refused.
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme(); // QUrl keeps schemes in lower case
    return scheme == u"http" || scheme == u"https";
}

bool OpenWebAddress(DesktopServices &desktop, const QString &address, WId owner,
                    const UnopenedAddressReport &report)
{
    if (!IsWebAddress(address))
        return false;
    // Returns true even when the desktop could not open the address; report then receives it.
    // False means only that the address was rejected.
    if (!desktop.openLink(address, owner) && report)
        report(address);
    return true;
}

bool OpenDownloadInfoURL(DesktopServices &desktop, const TClientDataFromServer &clientData,
                         WId owner, const UnopenedAddressReport &report)
{
    return OpenWebAddress(desktop, clientData.DownloadInfoURL, owner, report);
}

QString WebPageNotOpenedMessage(const QString &address)
{
    return QCoreApplication::translate("UpdateCheck",
                                       "The web page could not be opened: no web browser could "
                                       "be started.\n\nCopy its address into a web browser:\n%1")
        .arg(address);
}
