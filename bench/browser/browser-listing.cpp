// Time to the published list: the document browser listing a folder of large
// documents, against kelvaro-scan on the same folder, alternating, page cache
// warm. Prints the medians and their ratio (target: at most 1.2).
//
//   kelvaro-bench-browser-listing [--files N] [--mib M] [--rounds R] [--scan PATH] [--dir DIR]
//
// Without --dir the folder is made in a temporary folder and removed at the end.

#include "app/DesktopServices.h"
#include "ui/browser/DocumentBrowser.h"
#include "ui/browser/DocumentListModel.h"

#include "SamplePdf.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class NoDesktop : public DesktopServices
{
public:
    bool openUrl(const QUrl &) override { return false; }
    void setClipboardText(const QString &) override {}
    QString clipboardText() const override { return {}; }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool makeFolder(const QString &dir, int files, qint64 bytes)
{
    SamplePdfSpec spec;
    spec.documentId = "BENCH";
    spec.serviceId = "BENCH";
    spec.size = bytes;
    // The markers stand at the end, so every file is read through.
    spec.padding = SamplePadding::BeforeMarkers;
    const QByteArray pdf = MakeSamplePdf(spec);
    for (int i = 0; i < files; ++i) {
        QFile f(
            QDir(dir).filePath(QStringLiteral("document%1.pdf").arg(i + 1, 2, 10, QChar(u'0'))));
        if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
            return false;
    }
    return true;
}

// Seconds from asking the browser to list the folder to the list being published.
double timeBrowser(DocumentBrowser &browser, int expected)
{
    QEventLoop loop;
    QObject::connect(&browser, &DocumentBrowser::listingFinished, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    browser.relist();
    loop.exec();
    const double s = t.nsecsElapsed() / 1e9;
    if (browser.listModel()->rowCount() != expected)
        std::fprintf(stderr, "browser listed %d of %d documents\n", browser.listModel()->rowCount(),
                     expected);
    return s;
}

double timeScan(const QString &scan, const QString &dir, int expected)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(scan, {dir});
    p.waitForFinished(-1);
    const double s = t.nsecsElapsed() / 1e9;
    const int lines = int(p.readAllStandardOutput().count('\n'));
    if (p.exitCode() != 0 || lines != expected)
        std::fprintf(stderr, "kelvaro-scan: exit %d, %d of %d documents\n", p.exitCode(), lines,
                     expected);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser args;
    args.addHelpOption();
    args.addOption({u"files"_qs, u"documents in the folder"_qs, u"N"_qs, u"40"_qs});
    args.addOption({u"mib"_qs, u"size of each document in MiB"_qs, u"M"_qs, u"25"_qs});
    args.addOption({u"rounds"_qs, u"timed rounds of each"_qs, u"R"_qs, u"9"_qs});
    args.addOption({u"scan"_qs, u"kelvaro-scan to compare with"_qs, u"PATH"_qs,
                    QCoreApplication::applicationDirPath() + u"/kelvaro-scan"_qs});
    args.addOption(
        {u"dir"_qs, u"use this folder of documents instead of making one"_qs, u"DIR"_qs});
    args.process(app);

    const int files = args.value(u"files"_qs).toInt();
    const int rounds = std::max(1, args.value(u"rounds"_qs).toInt());
    const QString scan = args.value(u"scan"_qs);
    QTemporaryDir temp;
    QString dir = args.value(u"dir"_qs);
    int expected = files;
    if (dir.isEmpty()) {
        dir = temp.path();
        std::printf("making %d documents of %s MiB in %s\n", files,
                    qPrintable(args.value(u"mib"_qs)), qPrintable(dir));
        if (!makeFolder(dir, files, args.value(u"mib"_qs).toLongLong() << 20)) {
            std::fprintf(stderr, "cannot write the documents\n");
            return 1;
        }
    } else {
        QProcess p;
        p.start(scan, {dir});
        p.waitForFinished(-1);
        expected = int(p.readAllStandardOutput().count('\n'));
    }

    NoDesktop desktop;
    DocumentBrowser browser(desktop);
    browser.resize(800, 500);
    browser.show();
    browser.setLastDirectory(dir);
    {
        QEventLoop loop;
        QObject::connect(&browser, &DocumentBrowser::listingFinished, &loop, &QEventLoop::quit);
        if (browser.isListing())
            loop.exec();
    }
    timeScan(scan, dir, expected); // page cache warm for both

    std::vector<double> browserTimes, scanTimes;
    for (int r = 0; r < rounds; ++r) {
        browserTimes.push_back(timeBrowser(browser, expected));
        scanTimes.push_back(timeScan(scan, dir, expected));
    }
    const double b = median(browserTimes), s = median(scanTimes);
    std::printf("threads: %d, documents listed: %d\n", QThread::idealThreadCount(), expected);
    std::printf("browser listing (to the published list): median %.4f s\n", b);
    std::printf("kelvaro-scan on the same folder:          median %.4f s\n", s);
    std::printf("ratio browser / kelvaro-scan: %.3f (target <= 1.2)\n", b / s);
    return 0;
}
