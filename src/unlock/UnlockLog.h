#pragma once

#include <QLoggingCategory>

// The unlock's logging category: why a document's unlock failed.
Q_DECLARE_LOGGING_CATEGORY(lcUnlock)
