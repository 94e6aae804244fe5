#pragma once

#include <QLoggingCategory>

// The server module's logging categories: the exchange with the permission server
// (kelvaro.transport) and the update check (kelvaro.update).
Q_DECLARE_LOGGING_CATEGORY(lcTransport)
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)
