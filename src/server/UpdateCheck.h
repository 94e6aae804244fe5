#pragma once

#include <QString>
#include <QtGui/qwindowdefs.h>

#include <functional>
#include <memory>

class DesktopServices;
class HttpClient;
class WorkerTask;

// What the server says about the newest client version.
struct TClientDataFromServer
{
    QString Version;
    QString DownloadInfoURL;
    QString DownloadSetupURL;      // kept, not used
    QString DownloadUpdateOnlyURL; // kept, not used
};

// True until the first update check of this run has been made.
extern bool CheckForUpdates;

// The outcome of one update check, for the window to keep and show.
struct UpdateCheckResult
{
    QString CurrentClientVersion;     // FCurrentClientVersion
    TClientDataFromServer ClientData; // FClientDataFromServer
    QString InfoLinkCaption;          // lblInfoLink's caption; empty when no notice
    bool InfoIconVisible = false;     // imgInfo
};

// Every field from its token of the reply; a missing token gives an empty field.
TClientDataFromServer ReadClientDataFromServer(const QString &reply);

// The server's version is newer when it is greater as a plain string, compared
// UTF-16 code unit by code unit (not number by number).
bool IsNewerClientVersion(const QString &serverVersion, const QString &currentVersion);

// "A new program version (" + version + ") is available. Download it <link>here</link>"
// The version is the server's text: its "<" and ">" go in as "&lt;" and "&gt;", so it can
// neither open a link nor restyle the notice.
QString UpdateNoticeText(const QString &version);

using UpdateRequestFunction = std::function<QString(const QString &request)>;

// What a reply (empty when the request failed) makes of the check for a program whose own
// version is currentVersion: the server's data and, for a greater version, the notice.
UpdateCheckResult UpdateCheckOutcome(const QString &currentVersion, const QString &reply);

// The program file's own version, "major.minor.release.build"; empty without a version record.
QString OwnClientVersion();

// The update check, once per run. Nothing waits for it: the request goes out on a worker thread
// and the outcome is handed to `finished` on the calling thread, from its event loop, when the
// reply is in. Until then it holds InProcess, as every exchange does.
class UpdateCheckJob
{
public:
    using Finished = std::function<void(const UpdateCheckResult &result)>;

    explicit UpdateCheckJob(Finished finished);
    // Abandons a check under way.
    ~UpdateCheckJob();
    UpdateCheckJob(const UpdateCheckJob &) = delete;
    UpdateCheckJob &operator=(const UpdateCheckJob &) = delete;

    // Starts the check with the program's own version through HTTPClient. False, and nothing
    // happens, when CheckForUpdates is already false; otherwise clears it, whatever comes of
    // the request. While another exchange holds InProcess no request is made: the check ends
    // at once as a failed request does, `finished` being called before this returns.
    bool start(HttpClient &HTTPClient);
    // The same with a given own version and a blocking exchange, which runs on a worker thread.
    bool start(const QString &currentVersion, UpdateRequestFunction send);

    // From start until `finished` has been called or the check was abandoned.
    bool isRunning() const;
    // The own version the check compares with; empty before start.
    QString currentClientVersion() const { return FCurrentClientVersion; }

    // Ends a check under way without waiting for the server: InProcess is released at once,
    // `finished` is never called, and the check is not repeated.
    void abandon();

private:
    using StartRequest = std::function<std::unique_ptr<WorkerTask>(
        const QString &request, std::function<void(const QString &reply)> done)>;
    bool begin(const QString &currentVersion, const StartRequest &startRequest);
    void finish(const QString &reply);

    Finished FFinished;
    QString FCurrentClientVersion;
    std::unique_ptr<WorkerTask> FTask;
    bool FRunning = false;
};

// True when `url` is an absolute http or https address with a host and nothing
// a browser would not take literally (whitespace, control characters).
bool IsWebAddress(const QString &url);

// Called with an address the desktop could not open (no browser, no mail program), so the
// user can be shown it.
using UnopenedAddressReport = std::function<void(const QString &address)>;

// Opens a web page in the browser, handing the address over exactly as written, with `owner` as
// its owner window (DesktopServices::NoOwner for none). Only web addresses are handed over: the
// desktop would open a file or start a program for other schemes. True when the address was
// handed to the desktop; `report` hears of it when the desktop could not open it.
bool OpenWebAddress(DesktopServices &desktop, const QString &address, WId owner,
                    const UnopenedAddressReport &report = {});

// lblInfoLinkLinkClick: opens the download information page (an address from
// the server) as OpenWebAddress does, owned by `owner` (the main window).
bool OpenDownloadInfoURL(DesktopServices &desktop, const TClientDataFromServer &clientData,
                         WId owner, const UnopenedAddressReport &report = {});

// The message for a web page the desktop could not open, with its address to copy.
QString WebPageNotOpenedMessage(const QString &address);
