// Whether the window keeps handling its events while it waits for the permission server: a
// 10 ms timer runs on the user-interface thread and the longest gap between two of its runs is
// printed (target: under 50 ms), beside the same timer's longest gap with nothing to do, which
// is what the machine's load alone costs.
//
//   kelvaro-bench-responsiveness batch [--documents N] [--answer-ms MS] [--pause-ms MS]
//                                      [--server PATH]
//       A batch of N (10) documents against the reference server answering each request after
//       MS (2000) ms. The unlock's one-second pauses are shortened to --pause-ms (100) to keep
//       the run short; the batch waits in them exactly as in the real ones.
//   kelvaro-bench-responsiveness start [--observe-ms MS]
//       A start of the window against a server that accepts the connection and never answers:
//       the time from the start of the window (the application's own start, plus the building
//       and showing of the window) until it is first exposed, the longest gap in the MS (3000)
//       ms after that, and how long the program takes to end when it is then closed.
//
// Runs on the display it finds (DISPLAY, WAYLAND_DISPLAY), else on the offscreen platform. HOME
// and the configuration and runtime folders are private and removed at the end.

#include "SamplePdf.h"
#include "TimerGapMeter.h"

#include "runtime/Delay.h"
#include "server/HttpClient.h"
#include "ui/TfrmRelicorMain.h"
#include "ui/widgets/WizardControl.h"
#include "unlock/DefaultUnlockServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

QElapsedTimer sinceMain;

void usage()
{
    std::fprintf(stderr,
                 "usage: kelvaro-bench-responsiveness batch [--documents N] [--answer-ms MS] "
                 "[--pause-ms MS] [--server PATH]\n"
                 "       kelvaro-bench-responsiveness start [--observe-ms MS]\n");
}

std::optional<int> option(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return fallback;
    bool ok = false;
    const int value = at + 1 < args.size() ? args.at(at + 1).toInt(&ok) : 0;
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// Runs the calling thread's events until `done` holds or `limitMs` has passed.
bool waitUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The longest gap of the same timer on this thread with nothing else to do: what the machine's
// load alone costs, for comparison.
double idleGapMs(int ms)
{
    TimerGapMeter meter;
    meter.start();
    waitUntil([] { return false; }, ms);
    return meter.longestGapMs();
}

bool isExposed(const QWidget &window)
{
    return window.windowHandle() && window.windowHandle()->isExposed();
}

// The unlock's real services with shorter pauses.
class ShortPauses : public DefaultUnlockServices
{
public:
    ShortPauses(HttpClient &client, int pauseMs)
        : DefaultUnlockServices(client)
        , FPauseMs(pauseMs)
    {}
    void delay(int msec) override { Delay(msec > 0 ? FPauseMs : msec); }

private:
    int FPauseMs;
};

// The window with the browser's selection replaced by the benchmark's documents.
class BatchWindow : public TfrmRelicorMain
{
public:
    BatchWindow(Services services, QStringList documents)
        : TfrmRelicorMain(std::move(services))
        , FDocuments(std::move(documents))
    {}
    int GetNoOfSelectedFiles() const override { return int(FDocuments.size()); }
    QStringList SelectedFiles() const override { return FDocuments; }

private:
    QStringList FDocuments;
};

bool pressNext(TfrmRelicorMain &window)
{
    QPushButton *next = window.wizard()->button(bkNext);
    if (next->isHidden())
        return false;
    next->click();
    return true;
}

int runBatch(const QStringList &args, const QString &scratch)
{
    const std::optional<int> documents = option(args, QStringLiteral("--documents"), 10);
    const std::optional<int> answerMs = option(args, QStringLiteral("--answer-ms"), 2000);
    const std::optional<int> pauseMs = option(args, QStringLiteral("--pause-ms"), 100);
    const qsizetype serverAt = args.indexOf(QStringLiteral("--server"));
    const QString server =
        serverAt >= 0 && serverAt + 1 < args.size()
            ? args.at(serverAt + 1)
            : QCoreApplication::applicationDirPath() + QStringLiteral("/kelvaro-permission-server");
    if (!documents || !answerMs || !pauseMs || *documents == 0) {
        usage();
        return 2;
    }

    QStringList paths;
    for (int i = 0; i < *documents; ++i) {
        SamplePdfRecipe recipe;
        recipe.documentId = "BENCH-" + QByteArray::number(i);
        // A composite service ID: the request names the document's GUID, no machine identifier.
        recipe.serviceId = "12_0A1B2C3D-4E5F-4A6B-8C7D-" + QByteArray::number(100000000000 + i);
        paths.append(scratch + QStringLiteral("/document%1.pdf").arg(i + 1, 2, 10, QChar(u'0')));
        if (!WriteSamplePdf(paths.last(), recipe)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(paths.last()));
            return 1;
        }
    }

    QProcess reference;
    reference.setProgram(server);
    reference.setArguments({QStringLiteral("--port"), QStringLiteral("0"),
                            QStringLiteral("--unknown-retval"), QStringLiteral("0"),
                            QStringLiteral("--delay-ms"), QString::number(*answerMs),
                            QStringLiteral("--log"), scratch + QStringLiteral("/server.log")});
    reference.start();
    QString port;
    waitUntil(
        [&] {
            const QString out = QString::fromUtf8(reference.readAllStandardOutput());
            const qsizetype at = out.indexOf(QStringLiteral("listening on 127.0.0.1:"));
            if (at >= 0)
                port = out.mid(at + 23).trimmed();
            return !port.isEmpty() || reference.state() == QProcess::NotRunning;
        },
        10000);
    if (port.isEmpty()) {
        std::fprintf(stderr, "the reference server (%s) did not start\n", qPrintable(server));
        return 1;
    }
    qputenv("KELVARO_PERMISSION_SERVER", "http://127.0.0.1:" + port.toUtf8());

    int result = 1;
    {
        HttpClient client;
        TfrmRelicorMain::Services services;
        services.connectionTest = [] { return true; };
        // The update check is not this measurement's subject.
        services.updateCheck = [] {};
        services.unlockServices = std::make_unique<ShortPauses>(client, *pauseMs);
        services.quit = [] {};
        BatchWindow window(std::move(services), paths);
        window.show();
        TimerGapMeter meter;
        meter.start();
        if (!waitUntil([&] { return isExposed(window); }, 10000) || !pressNext(window) ||
            !pressNext(window)) {
            std::fprintf(stderr, "the window did not reach the confirmation page\n");
        } else {
            // Runs the whole batch, and the flow on to the result page, before it returns.
            waitUntil([] { return false; }, 200);
            meter.reset();
            QElapsedTimer batch;
            batch.start();
            pressNext(window);
            const double longest = meter.longestGapMs();
            const double seconds = batch.elapsed() / 1000.0;
            QFile log(scratch + QStringLiteral("/server.log"));
            const qsizetype requests =
                log.open(QIODevice::ReadOnly) ? log.readAll().count("Request=Unlock") : 0;
            std::printf("batch of %d documents, server answering after %d ms, pauses of %d ms "
                        "instead of 1000 ms\n",
                        *documents, *answerMs, *pauseMs);
            std::printf("  batch took %.1f s, %d unlock requests reached the server\n", seconds,
                        int(requests));
            std::printf("  longest gap between two runs of a 10 ms timer: %.1f ms (target < 50); "
                        "%.1f ms with nothing to do\n",
                        longest, idleGapMs(3000));
            result = 0;
        }
    }
    reference.terminate();
    reference.waitForFinished(5000);
    return result;
}

// A listener on 127.0.0.1 that never accepts: the system completes each connection and the
// client then waits for a reply that never comes.
int silentListener(quint16 &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

int runStart(const QStringList &args, qint64 appReadyMs)
{
    const std::optional<int> observeMs = option(args, QStringLiteral("--observe-ms"), 3000);
    if (!observeMs) {
        usage();
        return 2;
    }
    quint16 port = 0;
    const int listener = silentListener(port);
    if (listener < 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    qputenv("KELVARO_PERMISSION_SERVER", "http://127.0.0.1:" + QByteArray::number(port));
    qputenv("KELVARO_NETWORK_STATE", "online");

    const double idleMs = idleGapMs(*observeMs);
    TimerGapMeter meter;
    meter.start();
    QElapsedTimer sinceWindow;
    sinceWindow.start();
    double exposedMs = -1;
    double loopEndedMs = -1;
    QElapsedTimer closing;
    double longestMs = -1;
    double longestEndMs = -1;
    {
        TfrmRelicorMain::Services services;
        services.quit = [] { QCoreApplication::quit(); };
        TfrmRelicorMain window(std::move(services));
        window.show();
        if (waitUntil([&] { return isExposed(window); }, 120000)) {
            exposedMs = double(appReadyMs) + double(sinceWindow.nsecsElapsed()) / 1e6;
            meter.reset();
            waitUntil([] { return false; }, *observeMs);
            longestMs = meter.longestGapMs();
            longestEndMs = meter.longestGapEndMs();
        }
        // The user closes the window; the program ends when the main loop ends.
        closing.start();
        QTimer::singleShot(0, &window, [&window] { window.close(); });
        QApplication::exec();
        loopEndedMs = double(closing.nsecsElapsed()) / 1e6;
    }
    // The window has gone, as at the end of the program, with whatever it was still doing.
    const double windowGoneMs = double(closing.nsecsElapsed()) / 1e6;
    ::close(listener);
    if (exposedMs < 0) {
        std::fprintf(stderr, "the window was not exposed within 120 s\n");
        return 1;
    }
    std::printf("start against a server that never answers (%s)\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("  application ready %.0f ms after the start, window exposed %.0f ms after the "
                "start (target < 1000)\n",
                double(appReadyMs), exposedMs);
    std::printf("  longest gap between two runs of a 10 ms timer in the %d ms after that: %.1f ms "
                "(target < 50), ending %.0f ms after the exposure; %.1f ms with nothing to do\n",
                *observeMs, longestMs, longestEndMs, idleMs);
    std::printf("  closed: the main loop ended %.0f ms later, the window was gone after %.0f ms\n",
                loopEndedMs, windowGoneMs);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    sinceMain.start();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The user's own settings and folders stay untouched.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const QByteArray root = QFile::encodeName(scratch.path());
    for (const char *name : {"home", "config", "runtime"})
        QDir().mkpath(scratch.path() + QLatin1Char('/') + QLatin1String(name));
    QFile::setPermissions(scratch.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root + "/home");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvaro"));
    QApplication::setQuitOnLastWindowClosed(false);
    const qint64 appReadyMs = sinceMain.elapsed();

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == u"batch")
        return runBatch(args, scratch.path());
    if (args.value(0) == u"start")
        return runStart(args, appReadyMs);
    usage();
    return 2;
}
