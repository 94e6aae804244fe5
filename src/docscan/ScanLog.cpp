#include "docscan/ScanLog.h"

#include <QFileInfo>

// Warnings on by default, debug detail when asked for (see logging/ProgramLog.h).
Q_LOGGING_CATEGORY(lcScan, "kelvaro.scan", QtWarningMsg)

QString DocumentLogName(const QString &path)
{
    return QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
}
