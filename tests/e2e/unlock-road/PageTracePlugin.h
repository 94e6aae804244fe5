#pragma once

#include <QGenericPlugin>

// Loaded by Qt itself when QT_QPA_GENERIC_PLUGINS names "kelvaro-page-trace:LOGFILE" and
// QT_PLUGIN_PATH leads to it, so the end-to-end test can follow the wizard without the program
// carrying any test code.
class PageTracePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "PageTracePlugin.json")
public:
    QObject *create(const QString &key, const QString &argument) override;
};
