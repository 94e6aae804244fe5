#pragma once

#include "docscan/DocumentFile.h"
#include "unlock/UnlockServices.h"

class HttpClient;

// The real document reader, machine identity, transport and pause. The client
// object belongs to the caller and must outlive this object. Documents are
// opened by `open` (tests put failing files here). The identifier reads and the
// server request run on worker threads and are waited for while window events
// keep being handled (see RunOnWorker.h).
class DefaultUnlockServices : public UnlockServices
{
public:
    explicit DefaultUnlockServices(HttpClient &HTTPClient, DocumentOpener open = OpenDocumentFile);

    std::optional<QString> documentID(const QString &fileName) override;
    std::optional<QString> serviceID(const QString &fileName) override;
    QString diskID() override;
    QString userID() override;
    QString hostID() override;
    QString sendRequest(const QString &request) override;
    void delay(int msec) override;

private:
    HttpClient &FHTTPClient;
    DocumentOpener FOpen;
};
