#include "unlock/UnlockLog.h"

// Warnings on by default, debug detail when asked for (see logging/ProgramLog.h).
Q_LOGGING_CATEGORY(lcUnlock, "kelvaro.unlock", QtWarningMsg)
