#include "PageTracePlugin.h"

#include "PageTrace.h"

QObject *PageTracePlugin::create(const QString &key, const QString &specification)
{
    if (key.compare(QLatin1String("kelvaro-page-trace"), Qt::CaseInsensitive) != 0 ||
        specification.isEmpty())
        return nullptr;
    auto *trace = new PageTrace(specification);
    if (!trace->isOpen()) {
        delete trace;
        return nullptr;
    }
    return trace;
}
