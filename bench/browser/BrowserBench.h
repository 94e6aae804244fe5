#pragma once

// What the browser benchmarks share: a desktop that opens nothing, folders of sample documents,
// and a browser that has listed its folder once.

#include "platform/DesktopServices.h"
#include "ui/browser/DocumentBrowser.h"

#include "SamplePdf.h"

#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <algorithm>
#include <vector>

class NoDesktop : public DesktopServices
{
public:
    bool openLink(const QString &, WId) override { return false; }
    bool openPath(const QString &, WId) override { return false; }
    void setClipboardText(const QString &) override {}
    QString clipboardText() const override { return {}; }
};

// Benchmarks run without a display unless the environment names a platform. Call it before the
// application object is made.
inline void PreferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// --help, and the folder's --files (of --mib MiB each) and the --rounds every browser benchmark
// takes.
inline void AddFolderOptions(QCommandLineParser &args, const QString &files, const QString &rounds,
                             const QString &defaultRounds)
{
    args.addHelpOption();
    args.addOption({u"files"_qs, files, u"N"_qs, u"40"_qs});
    args.addOption({u"mib"_qs, u"size of each large document in MiB"_qs, u"M"_qs, u"25"_qs});
    args.addOption({u"rounds"_qs, rounds, u"R"_qs, defaultRounds});
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A document of bytes bytes whose markers (when marked) stand at the end, so the marker test
// reads it through either way.
inline QByteArray LargeDocument(bool marked, qint64 bytes)
{
    SamplePdfRecipe recipe;
    recipe.fileOpenMarker = marked;
    recipe.documentId = "BENCH";
    recipe.serviceId = marked ? std::optional<QByteArray>("BENCH") : std::nullopt;
    recipe.size = bytes;
    recipe.padding = SamplePadding::BeforeMarkers;
    return MakeSamplePdf(recipe);
}

// Writes files copies of pdf into dir as <prefix>01.pdf, <prefix>02.pdf, ...
inline bool WriteDocuments(const QString &dir, const QString &prefix, int files,
                           const QByteArray &pdf)
{
    for (int i = 0; i < files; ++i) {
        QFile f(QDir(dir).filePath(
            QStringLiteral("%1%2.pdf").arg(prefix).arg(i + 1, 2, 10, QChar(u'0'))));
        if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
            return false;
    }
    return true;
}

// The folder of --files marked documents of --mib MiB each, made in temp; empty when it cannot
// be written.
inline QString MakeMarkedFolder(const QCommandLineParser &args, const QTemporaryDir &temp)
{
    std::printf("making %s documents of %s MiB in %s\n", qPrintable(args.value(u"files"_qs)),
                qPrintable(args.value(u"mib"_qs)), qPrintable(temp.path()));
    if (!WriteDocuments(temp.path(), u"document"_qs, args.value(u"files"_qs).toInt(),
                        LargeDocument(true, args.value(u"mib"_qs).toLongLong() << 20))) {
        std::fprintf(stderr, "cannot write the documents\n");
        return {};
    }
    return temp.path();
}

// A document browser shown as the window shows it, over a desktop that opens nothing.
struct ShownBrowser
{
    ShownBrowser()
    {
        browser.resize(800, 500);
        browser.show();
    }
    NoDesktop desktop;
    DocumentBrowser browser{desktop};
};

// Opens dir in browser and waits until that first listing is done (page cache warm after).
inline void OpenAndWait(DocumentBrowser &browser, const QString &dir)
{
    QEventLoop loop;
    QObject::connect(&browser, &DocumentBrowser::listingFinished, &loop, &QEventLoop::quit);
    browser.setLastDirectory(dir);
    if (browser.isListing())
        loop.exec();
}
