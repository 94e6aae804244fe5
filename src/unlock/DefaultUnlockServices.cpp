#include "unlock/DefaultUnlockServices.h"

#include "docscan/DocumentIdentifiers.h"
#include "hostinfo/HostInfo.h"
#include "hostinfo/RunOnWorker.h"
#include "server/HttpClient.h"
#include "server/ServerTransport.h"

DefaultUnlockServices::DefaultUnlockServices(HttpClient &HTTPClient)
    : FHTTPClient(HTTPClient)
{}

// Each read may scan the whole file: on a worker, so that the window stays live.
std::optional<QString> DefaultUnlockServices::documentID(const QString &fileName)
{
    return RunOnWorker([&] { return GetFOProjectID(fileName); });
}

std::optional<QString> DefaultUnlockServices::serviceID(const QString &fileName)
{
    return RunOnWorker([&] { return GetFOServiceID(fileName); });
}

QString DefaultUnlockServices::diskID()
{
    return GetVolumeSerial(QStringLiteral("C:\\"), false);
}

QString DefaultUnlockServices::userID()
{
    return GetLoginName();
}

QString DefaultUnlockServices::hostID()
{
    return GetComputerName();
}

QString DefaultUnlockServices::sendRequest(const QString &request)
{
    return SendServerRequest(FHTTPClient, request);
}

void DefaultUnlockServices::delay(int msec)
{
    Delay(msec);
}
