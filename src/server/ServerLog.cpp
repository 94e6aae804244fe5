#include "server/ServerLog.h"

// Warnings on by default, debug detail when asked for (see logging/ProgramLog.h).
Q_LOGGING_CATEGORY(lcTransport, "kelvaro.transport", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUpdate, "kelvaro.update", QtWarningMsg)
