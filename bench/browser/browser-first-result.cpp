// The first result of a listing: a folder of one small marked document and many large unmarked
// ones, listed by the document browser. The time until the marked document is in the list, as a
// fraction of the whole listing, once with the document named to come first in the folder's
// order and once to come last. Prints both and the worse (target: at most 0.1).
//
//   kelvaro-bench-browser-first-result [--files N] [--mib M] [--rounds R]
//
// The folders are made in a temporary folder and removed at the end.

#include "BrowserBench.h"
#include "ui/browser/DocumentListModel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// The fraction of the listing of browser's folder that passed before a document was listed.
double FirstResultFraction(DocumentBrowser &browser)
{
    DocumentListModel *model = browser.listModel();
    QElapsedTimer clock;
    qint64 first = -1;
    const auto seen = [&] {
        if (first < 0 && model->rowCount() > 0)
            first = clock.nsecsElapsed();
    };
    const QMetaObject::Connection inserted =
        QObject::connect(model, &QAbstractItemModel::rowsInserted, seen);
    const QMetaObject::Connection reset =
        QObject::connect(model, &QAbstractItemModel::modelReset, seen);
    QEventLoop loop;
    QObject::connect(&browser, &DocumentBrowser::listingFinished, &loop, &QEventLoop::quit);
    clock.start();
    browser.relist();
    loop.exec();
    const qint64 whole = clock.nsecsElapsed();
    QObject::disconnect(inserted);
    QObject::disconnect(reset);
    if (model->rowCount() != 1)
        std::fprintf(stderr, "listed %d documents, not 1\n", model->rowCount());
    return first < 0 ? 1.0 : double(first) / double(whole);
}

} // namespace

int main(int argc, char **argv)
{
    PreferOffscreen();
    QApplication app(argc, argv);

    QCommandLineParser args;
    AddFolderOptions(args, u"large unmarked documents in the folder"_qs,
                     u"timed listings of each folder"_qs, u"5"_qs);
    args.process(app);
    const int files = args.value(u"files"_qs).toInt();
    const int rounds = std::max(1, args.value(u"rounds"_qs).toInt());

    QTemporaryDir temp;
    const QByteArray large = LargeDocument(false, args.value(u"mib"_qs).toLongLong() << 20);
    const QByteArray small = LargeDocument(true, 0);
    std::printf("making two folders of %d documents of %s MiB and one small one in %s\n", files,
                qPrintable(args.value(u"mib"_qs)), qPrintable(temp.path()));

    ShownBrowser shown;
    DocumentBrowser &browser = shown.browser;

    double worse = 0;
    // "a" sorts before "m", "z" after it.
    for (const QString &name : {u"a-first"_qs, u"z-last"_qs}) {
        const QString dir = temp.filePath(name);
        if (!QDir().mkpath(dir) || !WriteDocuments(dir, u"m-large"_qs, files, large) ||
            !WriteDocuments(dir, name, 1, small)) {
            std::fprintf(stderr, "cannot write the documents\n");
            return 1;
        }
        OpenAndWait(browser, dir);
        std::vector<double> fractions;
        for (int r = 0; r < rounds; ++r)
            fractions.push_back(FirstResultFraction(browser));
        const double median = Median(fractions);
        worse = std::max(worse, median);
        std::printf("marked document named to come %s: median fraction %.3f\n",
                    name == u"a-first"_qs ? "first" : "last", median);
    }
    std::printf("threads: %d\n", QThread::idealThreadCount());
    std::printf("time to the first listed document / whole listing, the worse: %.3f "
                "(target <= 0.1)\n",
                worse);
    return 0;
}
