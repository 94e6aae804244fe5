#include "logging/ProgramLog.h"

#include "hostinfo/PlatformPaths.h"
#include "logging/LogFile.h"

#include "docscan/PrintableText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QMutex>
#include <QWaitCondition>

#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <thread>

namespace {

// What the installed handler works with. Never destroyed: a worker may still log while the
// program's statics go.
//
// Lines are handed to a writer thread of the log's own: taking the log's cross-process lock may
// wait for another program, and no thread that logs (the window's least of all) waits for that.
// The queue between them is bounded; a line that finds it full is dropped and counted, and the
// count is written as a line of its own once there is room.
struct LogState
{
    QMutex mutex; // guards everything below
    QWaitCondition linesQueued;
    QWaitCondition linesWritten;
    std::optional<LogFile> file; // set while a log is installed
    QByteArray program;
    bool echo = false;
    QtMessageHandler previous = nullptr;

    std::deque<QByteArray> queue;
    qsizetype queueLimit = 0;
    qint64 dropped = 0;  // lines not written since the last count was written
    bool inHand = false; // the writer writes lines it took from the queue
    bool stopping = false;
    std::thread writer;
};

LogState &logState()
{
    static auto *state = new LogState;
    return *state;
}

// Set on the writer thread: a message raised by the writing itself goes only to the earlier
// handler.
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

// One message on one line, with no control character left in it: the escapes of the tools'
// output (PrintableText.h), so that neither the log nor the terminal of --verbose takes a line
// break or an ESC from a file's name. Addresses are cut to their scheme and host first.
QByteArray oneLine(const QString &message)
{
    return EscapeControlCharacters(WithoutAddressDetails(message)).toUtf8();
}

QByteArray lineHead(const QByteArray &program, const char *level, const char *category)
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() + ' ' + program +
           '[' + QByteArray::number(QCoreApplication::applicationPid()) + "] " + level + ' ' +
           category + ": ";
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

// The writer thread: takes whatever is queued, writes it under one taking of the lock, and
// waits for more until the log is removed and the queue is empty.
void writeLines()
{
    writing = true;
    LogState &state = logState();
    QMutexLocker lock(&state.mutex);
    for (;;) {
        while (state.queue.empty() && !state.stopping && state.dropped == 0)
            state.linesQueued.wait(&state.mutex);
        if (state.queue.empty() && state.dropped == 0 && state.stopping)
            break;
        QList<QByteArray> lines;
        const qint64 noted = state.dropped;
        if (noted > 0) {
            lines.append(lineHead(state.program, "warning", "kelvaro.log") +
                         QByteArray::number(noted) +
                         " lines were dropped: the log's queue was full or its file could not "
                         "be written");
            state.dropped = 0;
        }
        const qsizetype taken = qsizetype(state.queue.size());
        for (QByteArray &line : state.queue)
            lines.append(std::move(line));
        state.queue.clear();
        LogFile file = *state.file;
        state.inHand = true;
        lock.unlock();

        const bool written = file.append(lines);

        lock.relock();
        state.inHand = false;
        // Lines that could not be written (the lock not had, a disk full) are counted too, and
        // the count that went with them is kept for the next try.
        if (!written)
            state.dropped += noted + taken;
        if (state.queue.empty())
            state.linesWritten.wakeAll();
        // A log that cannot be written is not retried in a loop: the next line tries again.
        if (!written && state.queue.empty() && !state.stopping) {
            state.linesQueued.wait(&state.mutex);
        }
        if (!written && state.stopping && state.queue.empty())
            break;
    }
    state.linesWritten.wakeAll();
}

// Waits until the writer has written every line queued so far (or given up on it).
void waitForTheWriter(LogState &state)
{
    while (state.writer.joinable() && (!state.queue.empty() || state.inHand))
        state.linesWritten.wait(&state.mutex);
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
            if (qsizetype(state.queue.size()) < state.queueLimit) {
                state.queue.push_back(lineHead(state.program, levelName(type),
                                               context.category ? context.category : "default") +
                                      oneLine(message));
                state.linesQueued.wakeOne();
            } else {
                ++state.dropped;
            }
            // The program ends right after a fatal message: its line is written first.
            if (type == QtFatalMsg)
                waitForTheWriter(state);
        }
        if (own && state.echo)
            echoed = state.program + ": " + context.category + ": " + oneLine(message) + '\n';
    }
    if (!own)
        passOn(previous, type, context, message);
    else if (!echoed.isEmpty())
        std::fwrite(echoed.constData(), 1, size_t(echoed.size()), stderr);
}

// Where an address begins at `at`: its scheme's length when a scheme and "//" (or one of the
// schemes whose addresses have no "//", as a mail's) begin there, otherwise 0.
qsizetype schemeAt(const QString &text, qsizetype at, bool *hierarchical)
{
    const auto isSchemeChar = [](QChar c) {
        return (c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'+' || c == u'.' || c == u'-';
    };
    if (at > 0 && isSchemeChar(text.at(at - 1)))
        return 0;
    if (at >= text.size() || text.at(at).unicode() >= 0x80 || !text.at(at).isLetter())
        return 0;
    qsizetype end = at;
    while (end < text.size() && isSchemeChar(text.at(end)))
        ++end;
    if (end >= text.size() || text.at(end) != u':')
        return 0;
    const QStringView scheme = QStringView(text).mid(at, end - at);
    *hierarchical = QStringView(text).mid(end + 1).startsWith(u"//");
    if (*hierarchical)
        return end - at;
    static const QStringList opaque = {u"mailto"_qs, u"news"_qs, u"tel"_qs, u"sms"_qs,
                                       u"urn"_qs,    u"data"_qs, u"file"_qs};
    for (const QString &known : opaque) {
        if (scheme.compare(known, Qt::CaseInsensitive) == 0)
            return end - at;
    }
    return 0;
}

} // namespace

QString WithoutAddressDetails(const QString &message)
{
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = 0; at < message.size(); ++at) {
        bool hierarchical = false;
        const qsizetype schemeLength = schemeAt(message, at, &hierarchical);
        if (schemeLength == 0)
            continue;
        // Where the address ends: at the quote that opened it, or at the first white space; an
        // address of a mail with fields ("?subject=…&body=…") that no quote closes runs on to
        // the end of the message, since its text may hold spaces.
        const QChar before = at > 0 ? message.at(at - 1) : QChar();
        qsizetype end;
        if (before == u'\'' || before == u'"' || before == u'<' || before == u'`') {
            const QChar close = before == u'<' ? QChar(u'>') : before;
            end = message.indexOf(close, at);
        } else {
            end = at;
            while (end < message.size() && !message.at(end).isSpace())
                ++end;
            if (!hierarchical && QStringView(message).mid(at, end - at).contains(u'?'))
                end = message.size();
        }
        if (end < 0)
            end = message.size();
        const QStringView address = QStringView(message).mid(at, end - at);
        const QStringView scheme = address.left(schemeLength);
        QString cut = scheme.toString() + u':';
        if (hierarchical) {
            // scheme://[user@]host[:port]/path?query#fragment: the host and port alone.
            QStringView authority = address.mid(schemeLength + 3);
            // (No regular expression here: any thread logs, and see FolderLister.cpp on
            // matching on threads of a MinGW build.)
            qsizetype authorityEnd = 0;
            while (authorityEnd < authority.size() &&
                   !QStringView(u"/?#\\").contains(authority.at(authorityEnd)))
                ++authorityEnd;
            authority = authority.left(authorityEnd);
            const qsizetype user = authority.lastIndexOf(u'@');
            cut += u"//"_qs + authority.mid(user + 1).toString();
        } else {
            // mailto:someone@host?fields: the host alone.
            QStringView path = address.mid(schemeLength + 1);
            const qsizetype fields = path.indexOf(u'?');
            if (fields >= 0)
                path = path.left(fields);
            const qsizetype user = path.lastIndexOf(u'@');
            if (user >= 0)
                cut += path.mid(user + 1).toString();
        }
        out += QStringView(message).mid(copied, at - copied);
        out += cut;
        copied = end;
        at = end - 1;
    }
    if (copied == 0)
        return message;
    out += QStringView(message).mid(copied);
    return out;
}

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
    state.queueLimit = qMax<qsizetype>(options.queueLines, 1);
    state.dropped = 0;
    state.stopping = false;
    state.writer = std::thread(writeLines);
    state.previous = qInstallMessageHandler(handleMessage);
}

ProgramLog::~ProgramLog()
{
    LogState &state = logState();
    qInstallMessageHandler(state.previous);
    QLoggingCategory::setFilterRules(QString());
    std::thread writer;
    {
        QMutexLocker lock(&state.mutex);
        state.stopping = true;
        state.linesQueued.wakeAll();
        writer = std::move(state.writer);
    }
    // Every line logged so far is in the file before the program goes on to its end.
    writer.join();
    QMutexLocker lock(&state.mutex);
    state.queue.clear();
    state.file.reset();
    state.echo = false;
}

void ProgramLog::flush()
{
    LogState &state = logState();
    QMutexLocker lock(&state.mutex);
    waitForTheWriter(state);
}

void ProgramLog::setEchoToStderr(bool echo)
{
    LogState &state = logState();
    QMutexLocker lock(&state.mutex);
    state.echo = echo;
}
