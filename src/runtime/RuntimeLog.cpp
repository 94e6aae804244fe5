/*
 * Defines the runtime's logging category, which shows warnings and above by default.
 */
#include "runtime/RuntimeLog.h"

Q_LOGGING_CATEGORY(lcRuntime, "kelvaro.runtime", QtWarningMsg)
