/*
 * Sends one request through an HttpClient under the shared InProcess flag, and tells whether the
 * machine is online. The flag is set before the exchange and cleared after it, whatever happens.
 * Any exception becomes an empty reply or false.
 */
#include "server/ServerTransport.h"

#include "server/NetworkState.h"
#include "server/ServerLog.h"

#include <exception>

bool InProcess = false;

QString SendServerRequest(HttpClient &HTTPClient, const QString &request)
{
    QString result;
    if (InProcess) {
        qCWarning(lcTransport) << "a request was refused: another exchange is under way";
        return result;
    }
    InProcess = true;
    try {
        HTTPClient.closeConnection();
        result = HTTPClient.get(request);
        HTTPClient.closeConnection();
    } catch (const std::exception &e) {
        qCWarning(lcTransport) << "the exchange failed:" << e.what();
        result.clear();
    } catch (...) {
        qCWarning(lcTransport) << "the exchange failed";
        result.clear();
    }
    // The flag is cleared on the normal path and after either catch, so a failed exchange does not
    // block later requests.
    InProcess = false;
    return result;
}

bool IsInternetConnected(const NetworkState &platform)
{
    // The override is trimmed and lowered, so " Offline" also counts. Any other value leaves the
    // answer to the platform.
    const QByteArray forced = qgetenv("KELVARO_NETWORK_STATE").trimmed().toLower();
    if (forced == "online")
        return true;
    if (forced == "offline")
        return false;
    try {
        return platform.isConnected();
    } catch (...) {
        return false;
    }
}

bool IsInternetConnected()
{
    try {
        const std::unique_ptr<NetworkState> platform = CreatePlatformNetworkState();
        return platform && IsInternetConnected(*platform);
    } catch (...) {
        return false;
    }
}
