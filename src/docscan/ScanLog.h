#pragma once

#include <QLoggingCategory>
#include <QString>

// The scan's logging category: documents and folders that cannot be opened or read.
Q_DECLARE_LOGGING_CATEGORY(lcScan)

// How a log names a document: its file name in quotes, without the folders above it, which may
// carry the user's name.
QString DocumentLogName(const QString &path);
