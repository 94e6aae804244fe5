// The page trace, started inside the program when KELVARO_E2E_PAGE_TRACE names its file: a static
// Qt program loads no plugin from a folder.
#include "PageTrace.h"

#include <QCoreApplication>

namespace {

void startPageTrace()
{
    const QString file = qEnvironmentVariable("KELVARO_E2E_PAGE_TRACE");
    if (!file.isEmpty())
        new PageTrace(file, QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startPageTrace)
