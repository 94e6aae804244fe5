// Time to the published list: the document browser listing a folder of large
// documents, against kelvaro-scan on the same folder, alternating, page cache
// warm. Prints the medians and their ratio (target: at most 1.2).
//
//   kelvaro-bench-browser-listing [--files N] [--mib M] [--rounds R] [--scan PATH] [--dir DIR]
//
// Without --dir the folder is made in a temporary folder and removed at the end.

#include "BrowserBench.h"
#include "ui/browser/DocumentListModel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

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
    PreferOffscreen();
    QApplication app(argc, argv);

    QCommandLineParser args;
    AddFolderOptions(args, u"documents in the folder"_qs, u"timed rounds of each"_qs, u"9"_qs);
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
        dir = MakeMarkedFolder(args, temp);
        if (dir.isEmpty())
            return 1;
    } else {
        QProcess p;
        p.start(scan, {dir});
        p.waitForFinished(-1);
        expected = int(p.readAllStandardOutput().count('\n'));
    }

    ShownBrowser shown;
    DocumentBrowser &browser = shown.browser;
    OpenAndWait(browser, dir);
    timeScan(scan, dir, expected); // page cache warm for both

    std::vector<double> browserTimes, scanTimes;
    for (int r = 0; r < rounds; ++r) {
        browserTimes.push_back(timeBrowser(browser, expected));
        scanTimes.push_back(timeScan(scan, dir, expected));
    }
    const double b = Median(browserTimes), s = Median(scanTimes);
    std::printf("threads: %d, documents listed: %d\n", QThread::idealThreadCount(), expected);
    std::printf("browser listing (to the published list): median %.4f s\n", b);
    std::printf("kelvaro-scan on the same folder:          median %.4f s\n", s);
    std::printf("ratio browser / kelvaro-scan: %.3f (target <= 1.2)\n", b / s);
    return 0;
}
