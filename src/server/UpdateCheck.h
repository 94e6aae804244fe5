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
// The version is the server's text: its "<" and ">" go in as "&lt;" and "&gt;", so it can
// neither open a link nor restyle the notice.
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

// Called with an address the desktop could not open (no browser, no mail program), so the
// user can be shown it.
using UnopenedAddressReport = std::function<void(const QString &address)>;

// Opens a web page in the browser. Only web addresses are handed over: the
// desktop would open a file or start a program for other schemes. True when
// the address was handed to the desktop; `report` hears of it when the desktop
// could not open it.
bool OpenWebAddress(DesktopServices &desktop, const QString &address,
                    const UnopenedAddressReport &report = {});

// lblInfoLinkLinkClick: opens the download information page (an address from
// the server) as OpenWebAddress does.
bool OpenDownloadInfoURL(DesktopServices &desktop, const TClientDataFromServer &clientData,
                         const UnopenedAddressReport &report = {});

// The message for a web page the desktop could not open, with its address to copy.
QString WebPageNotOpenedMessage(const QString &address);
