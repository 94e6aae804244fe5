/*
 * Connects the unlock steps to the real machine. The two document identifiers are read by scanning
 * the file through the injected opener on a worker. The machine identity comes from host queries,
 * requests go through the caller's HTTP client, and pauses go to Delay.
 */
#include "unlock/DefaultUnlockServices.h"

#include "docscan/DocumentIdentifiers.h"
#include "docscan/MarkerScanner.h"
#include "hostinfo/HostInfo.h"
#include "runtime/Delay.h"
#include "runtime/RunOnWorker.h"
#include "server/HttpClient.h"
#include "server/ServerTransport.h"

DefaultUnlockServices::DefaultUnlockServices(HttpClient &HTTPClient, DocumentOpener open)
    : FHTTPClient(HTTPClient)
    , FOpen(std::move(open))
{}

// Each read may scan the whole file: on a worker, so that the window stays live.
std::optional<QString> DefaultUnlockServices::documentID(const QString &fileName)
{
    // The lambda captures fileName and FOpen by reference, which works only because RunOnWorker
    // waits for the result before returning.
    return RunOnWorker([&] { return ReadFOProjectID(FOpen, fileName, ScanBlockSize); });
}

std::optional<QString> DefaultUnlockServices::serviceID(const QString &fileName)
{
    return RunOnWorker([&] { return ReadFOServiceID(FOpen, fileName, ScanBlockSize); });
}

QString DefaultUnlockServices::diskID()
{
    // An empty result means the serial could not be read; ProcessFile turns that into NoDiskID.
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
