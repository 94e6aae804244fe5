#include "platform/PlatformLog.h"

// Warnings on by default, debug detail when asked for (see logging/ProgramLog.h).
Q_LOGGING_CATEGORY(lcSettings, "kelvaro.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDesktop, "kelvaro.desktop", QtWarningMsg)
Q_LOGGING_CATEGORY(lcGuard, "kelvaro.guard", QtWarningMsg)
