#pragma once

#include <QLoggingCategory>

// The platform seams' logging categories: the settings store (kelvaro.settings), the
// hand-overs to the desktop (kelvaro.desktop) and the single-instance guard's lock and window
// search (kelvaro.guard).
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
Q_DECLARE_LOGGING_CATEGORY(lcGuard)
