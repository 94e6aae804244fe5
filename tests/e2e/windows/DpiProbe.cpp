// dpi-probe REPORT: the DPI awareness a program with Kelvaro's manifest and built-in qt.conf
// has before its QApplication exists and after its first window is shown, and the messages Qt
// wrote meanwhile, one per line into the file REPORT:
//   before <awareness> <v2: 0|1>
//   after <awareness> <v2: 0|1>
//   ratio <the shown window's device pixel ratio>
//   message <text>
// where awareness is DPI_AWARENESS (0 unaware, 1 system, 2 per monitor) of the main thread and
// v2 whether its context is per-monitor V2.
#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QWidget>

#include <windows.h>

namespace {

QStringList messages;

QByteArray awareness()
{
    const DPI_AWARENESS_CONTEXT context = ::GetThreadDpiAwarenessContext();
    const bool v2 =
        ::AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    return QByteArray::number(int(::GetAwarenessFromDpiAwarenessContext(context))) + ' ' +
           (v2 ? '1' : '0');
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QByteArray before = awareness();
    qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { messages.append(text); });
    QApplication app(argc, argv);
    QWidget window;
    window.resize(200, 100);
    window.show();
    QApplication::processEvents();
    QFile report(QString::fromLocal8Bit(argv[1]));
    if (!report.open(QIODevice::WriteOnly))
        return 1;
    report.write("before " + before + "\nafter " + awareness() + '\n');
    report.write("ratio " + QByteArray::number(window.devicePixelRatioF()) + '\n');
    for (const QString &message : std::as_const(messages))
        report.write("message " + message.simplified().toUtf8() + '\n');
    return 0;
}
