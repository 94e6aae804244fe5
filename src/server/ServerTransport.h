#pragma once

#include "server/HttpClient.h"

#include <QString>

class NetworkState;

// True exactly while an exchange is under way: one SendServerRequest carries out, or the
// update check's, which nothing waits for (UpdateCheck.h). A plain flag of the
// user-interface thread, the one thread that asks for exchanges (their socket work runs
// on a worker): a request made while it is set (from code that runs during the
// exchange) is refused at once.
extern bool InProcess;

// Sends one request text (see PermissionProtocol.h) as an HTTP GET through
// HTTPClient and returns the reply body as text. Every failure gives the empty
// string, and so does a call made while another exchange is under way (no
// connection is made then). The calling thread keeps handling its events while the
// exchange waits (see HttpClient::get), so such calls can come from the window.
QString SendServerRequest(HttpClient &HTTPClient, const QString &request);

// Whether the machine has an internet connection, asked of the platform without
// any traffic. KELVARO_NETWORK_STATE=online or offline overrides the platform.
bool IsInternetConnected();
bool IsInternetConnected(const NetworkState &platform);
