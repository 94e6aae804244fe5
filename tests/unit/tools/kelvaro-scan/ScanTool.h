#pragma once
// Runs the built kelvaro-scan binary and writes sample documents for it.

#include "SamplePdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace scan_tool {

struct ScanRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ScanRun
scan(const QStringList &arguments,
     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Text mode: lines end in "\n" however the platform ends them.
    process.start(QStringLiteral(KELVARO_SCAN_BINARY), arguments,
                  QIODevice::ReadWrite | QIODevice::Text);
    ScanRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A path as the tool prints it: in the platform's own form.
inline QByteArray shown(const QString &path)
{
    return QDir::toNativeSeparators(path).toUtf8();
}

// The system's own words for the failures the cases make; each platform's test file says them.
QByteArray NoSuchFolderReason();
QByteArray NoSuchFileReason();
QByteArray FolderAsFileReason();

inline QString write(const QTemporaryDir &dir, const QString &name, const SamplePdfRecipe &recipe)
{
    const QString path = QDir(dir.path()).absoluteFilePath(name);
    EXPECT_TRUE(WriteSamplePdf(path, recipe));
    return path;
}

} // namespace scan_tool
