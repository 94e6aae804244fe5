#pragma once

#include <QString>

#include <functional>
#include <optional>

class DesktopServices;
class HttpClient;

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
QString UpdateNoticeText(const QString &version);

using UpdateRequestFunction = std::function<QString(const QString &request)>;

// The check, once per run: std::nullopt without a request when CheckForUpdates is
// already false. Clears CheckForUpdates whatever the request gives.
std::optional<UpdateCheckResult> RunUpdateCheck(const QString &currentVersion,
                                                const UpdateRequestFunction &send);
// The same with the program file's own version and the real transport.
std::optional<UpdateCheckResult> RunUpdateCheck(HttpClient &HTTPClient);

// True when `url` is an absolute http or https address with a host and nothing
// a browser would not take literally (whitespace, control characters).
bool IsWebAddress(const QString &url);

// lblInfoLinkLinkClick: opens the download information page in the browser.
// Only web addresses are handed over; the address comes from the server, and
// the desktop would open a file or start a program for other schemes.
// True when the address was handed to the desktop.
bool OpenDownloadInfoURL(DesktopServices &desktop, const TClientDataFromServer &clientData);
