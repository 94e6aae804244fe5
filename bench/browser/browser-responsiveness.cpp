// The window's thread while the document browser lists a folder of large documents: a 10 ms
// timer runs on that thread, and the longest gap between two of its runs, from just before the
// listing starts until it is published, is the longest the window could not paint or react.
// Prints the longest gap of each round and of all (target: under 50 ms), and for comparison the
// longest gap of the same timer over as long a time without a listing: the machine's own share.
//
//   kelvaro-bench-browser-responsiveness [--files N] [--mib M] [--rounds R]
//
// The folder (marked documents, markers at the end) is made in a temporary folder and removed
// at the end.

#include "BrowserBench.h"
#include "TimerGapMeter.h"
#include "ui/browser/DocumentListModel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// The longest gap, in milliseconds, between runs of a 10 ms timer from a little before
// browser.relist() until its listing is published; without a listing when idleMs is given, for
// that long.
double LongestGap(DocumentBrowser &browser, qint64 *listingMs, int idleMs = 0)
{
    TimerGapMeter meter;
    meter.start();
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QObject::connect(&browser, &DocumentBrowser::listingFinished, &loop, &QEventLoop::quit);
    qint64 started = 0;
    QTimer::singleShot(50, &browser, [&] {
        started = clock.elapsed();
        if (idleMs > 0)
            QTimer::singleShot(idleMs, &loop, &QEventLoop::quit);
        else
            browser.relist();
    });
    loop.exec();
    if (listingMs != nullptr)
        *listingMs = clock.elapsed() - started;
    // The gap that ends with the publishing counts too.
    QEventLoop tail;
    QTimer::singleShot(30, &tail, &QEventLoop::quit);
    tail.exec();
    return meter.longestGapMs();
}

} // namespace

int main(int argc, char **argv)
{
    PreferOffscreen();
    QApplication app(argc, argv);

    QCommandLineParser args;
    AddFolderOptions(args, u"documents in the folder"_qs, u"timed listings"_qs, u"5"_qs);
    args.process(app);
    const int rounds = std::max(1, args.value(u"rounds"_qs).toInt());
    QTemporaryDir temp;
    const QString dir = MakeMarkedFolder(args, temp);
    if (dir.isEmpty())
        return 1;

    ShownBrowser shown;
    DocumentBrowser &browser = shown.browser;
    OpenAndWait(browser, dir);

    double worst = 0, idleWorst = 0;
    for (int r = 0; r < rounds; ++r) {
        qint64 listingMs = 0;
        const double gap = LongestGap(browser, &listingMs);
        const double idle = LongestGap(browser, nullptr, int(listingMs));
        worst = std::max(worst, gap);
        idleWorst = std::max(idleWorst, idle);
        std::printf("round %d: longest gap %.1f ms over a listing of %lld ms (%d documents), "
                    "%.1f ms without one\n",
                    r + 1, gap, static_cast<long long>(listingMs), browser.listModel()->rowCount(),
                    idle);
    }
    std::printf("threads: %d\n", QThread::idealThreadCount());
    std::printf("longest gap of the timer without a listing: %.1f ms\n", idleWorst);
    std::printf("longest gap of a 10 ms timer on the window's thread during a listing: %.1f ms "
                "(target < 50 ms)\n",
                worst);
    return 0;
}
