#pragma once

#include <QLoggingCategory>

// The runtime's failures: work on a worker that ended by an exception.
Q_DECLARE_LOGGING_CATEGORY(lcRuntime)
