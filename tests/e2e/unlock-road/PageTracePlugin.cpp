/*
 * Builds a PageTrace on the argument's file only for the key "kelvaro-page-trace", in any case. It
 * returns null when the argument is empty or the file will not open.
 */
#include "PageTracePlugin.h"

#include "PageTrace.h"

QObject *PageTracePlugin::create(const QString &key, const QString &argument)
{
    if (key.compare(QLatin1String("kelvaro-page-trace"), Qt::CaseInsensitive) != 0 ||
        argument.isEmpty())
        return nullptr;
    auto *trace = new PageTrace(argument);
    if (!trace->isOpen()) {
        delete trace;
        return nullptr;
    }
    return trace;
}
