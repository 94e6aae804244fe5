#include "logging/ProgramLog.h"

#include "hostinfo/PlatformPaths.h"
#include "logging/LogFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QMutex>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// What the installed handler works with. Never destroyed: a worker may still log while the
// program's statics go.
struct LogState
{
    QMutex mutex;
    std::optional<LogFile> file;
    QByteArray program;
    bool echo = false;
    QtMessageHandler previous = nullptr;
};

LogState &logState()
{
    static auto *state = new LogState;
    return *state;
}

// Set while this thread writes a line: a message raised by the writing itself goes only to the
// earlier handler.
thread_local bool writing = false;

bool isOwnCategory(const char *category)
{
    return category && qstrncmp(category, "kelvaro.", 8) == 0;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "message";
}

// One message on one line: its own line breaks are written as "\n".
QByteArray oneLine(const QString &message)
{
    QByteArray text = message.toUtf8();
    text.replace('\\', "\\\\").replace('\r', "\\r").replace('\n', "\\n");
    return text;
}

void passOn(QtMessageHandler previous, QtMsgType type, const QMessageLogContext &context,
            const QString &message)
{
    if (previous) {
        previous(type, context, message);
        return;
    }
    const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogState &state = logState();
    if (writing) {
        passOn(state.previous, type, context, message);
        return;
    }
    const bool own = isOwnCategory(context.category);
    QtMessageHandler previous;
    QByteArray echoed;
    {
        QMutexLocker lock(&state.mutex);
        previous = state.previous;
        const bool wanted = own || (type != QtDebugMsg && type != QtInfoMsg);
        if (state.file && wanted) {
            const QByteArray line =
                QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() + ' ' +
                state.program + '[' + QByteArray::number(QCoreApplication::applicationPid()) +
                "] " + levelName(type) + ' ' + (context.category ? context.category : "default") +
                ": " + oneLine(message);
            writing = true;
            state.file->append(line);
            writing = false;
        }
        if (own && state.echo)
            echoed = state.program + ": " + context.category + ": " + oneLine(message) + '\n';
    }
    if (!own)
        passOn(previous, type, context, message);
    else if (!echoed.isEmpty())
        std::fwrite(echoed.constData(), 1, size_t(echoed.size()), stderr);
}

} // namespace

QString ProgramLogFilePath()
{
    return UserStateFolder() + QStringLiteral("/Quorvane/Relicor/kelvaro.log");
}

ProgramLog::ProgramLog(const QString &program)
    : ProgramLog(program, Options())
{}

ProgramLog::ProgramLog(const QString &program, const Options &options)
{
    // Before QT_LOGGING_RULES, which Qt applies after these and so decides last.
    if (qEnvironmentVariable("KELVARO_LOG").trimmed().compare(u"debug", Qt::CaseInsensitive) == 0)
        QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.*.debug=true\n"
                                                        "kelvaro.*.info=true"));
    LogState &state = logState();
    QMutexLocker lock(&state.mutex);
    state.file.emplace(options.filePath.isEmpty() ? ProgramLogFilePath() : options.filePath,
                       options.maxBytes);
    state.program = program.toUtf8();
    state.echo = options.echoToStderr;
    state.previous = qInstallMessageHandler(handleMessage);
}

ProgramLog::~ProgramLog()
{
    LogState &state = logState();
    qInstallMessageHandler(state.previous);
    QLoggingCategory::setFilterRules(QString());
    QMutexLocker lock(&state.mutex);
    state.file.reset();
    state.echo = false;
}

void ProgramLog::setEchoToStderr(bool echo)
{
    LogState &state = logState();
    QMutexLocker lock(&state.mutex);
    state.echo = echo;
}
