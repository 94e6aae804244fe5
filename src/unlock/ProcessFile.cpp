/*
 * Runs one document through the unlock steps. It reads the document's identifiers, collects the
 * machine's identity unless the document carries its own GUID, builds the request, sends it and
 * reads the server's result code. Each step writes a translated status line, pumps the view and
 * pauses, so the user can follow along. A failing step logs why and returns its ResultCode at
 * once. PrepareUnlockRequest does everything before the network; ProcessFile does the exchange and
 * reads the reply.
 */
#include "unlock/ProcessFile.h"

#include "docscan/DocumentIdentifiers.h"
#include "docscan/ScanLog.h"
#include "server/PermissionProtocol.h"
#include "unlock/UnlockLog.h"
#include "unlock/UnlockServices.h"
#include "unlock/UnlockView.h"

#include <QCoreApplication>

#include <limits>

namespace {

const QString Publisher = QStringLiteral("Quorvane Foundation");
// Milliseconds of pause between visible steps.
constexpr int StepPause = 1000;
// A reply shorter than this cannot carry "RetVal=" and a value.
constexpr qsizetype ShortestResultReply = 9;

// Codes this file returns on its own; any other code comes from the server.
enum ResultCode : qint32 {
    NoDocumentID = 1,
    NoDiskID = 2,
    NoUserID = 3,
    NoHostID = 4,
    NoServerContact = 5,
    UnknownServerError = 15,
};

// Double quotes mark where a path with spaces begins and ends inside a status line.
QString quoted(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// The status lines in the interface's language. Every place-holder is filled in one step, so
// that "%" or "%1" inside a path stays as it is.
QString statusLine(const char *text)
{
    // Each text passed here is marked with QT_TRANSLATE_NOOP under this same context, so the
    // lookup finds it.
    return QCoreApplication::translate("ProcessFile", text);
}

QString notEncryptedLine(const QString &path)
{
    return statusLine(
               QT_TRANSLATE_NOOP("ProcessFile", "The document %1 has not been encrypted by %2"))
        .arg(quoted(path), Publisher);
}

QString unreadableLine(const QString &path)
{
    return statusLine(QT_TRANSLATE_NOOP("ProcessFile", "The document %1 could not be read."))
        .arg(quoted(path));
}

bool isSpaceAround(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

std::optional<qint32> ReadRetVal(const QString &value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    // Only space, tab, CR and LF are trimmed, so " 7\r\n" reads as 7 but a non-breaking space
    // makes the value unreadable.
    while (begin < end && isSpaceAround(value.at(begin)))
        ++begin;
    while (end > begin && isSpaceAround(value.at(end - 1)))
        --end;

    bool negative = false;
    if (begin < end && (value.at(begin) == u'+' || value.at(begin) == u'-')) {
        negative = value.at(begin) == u'-';
        ++begin;
    }
    // A lone sign or an all-space value has no digits to read.
    if (begin == end)
        return std::nullopt;

    // Accumulated as a magnitude so that the most negative value fits too.
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min())
                                  : qint64(std::numeric_limits<qint32>::max());
    qint64 magnitude = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = value.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        // Checked after each digit, so magnitude stays below about 2.2e10 and cannot overflow
        // qint64. "-2147483648" reaches the negative limit exactly and is accepted; "2147483648"
        // passes the positive limit and gives nullopt.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<qint32>(negative ? -magnitude : magnitude);
}

std::optional<qint32> PrepareUnlockRequest(const TDocumentRecord &docRec, QString &fileGUID,
                                           QString &request, UnlockView &view,
                                           UnlockServices &services)
{
    // Works on a copy, so the caller's record is left untouched.
    TDocumentRecord rec = docRec;
    // Both outputs start empty, so every early return leaves them empty.
    request.clear();
    fileGUID.clear();
    bool useGUID = false;

    view.clearStatus();
    view.addStatusLine(statusLine(QT_TRANSLATE_NOOP("ProcessFile", "Analyzing the document....")));
    view.pump();
    services.delay(StepPause);

    const std::optional<QString> docID = services.documentID(rec.Filename);
    view.pump();
    // nullopt means the file could not be read; an empty ID, checked next, means it was read but
    // had no marker. Both end as NoDocumentID, with different status lines.
    if (!docID) {
        qCWarning(lcUnlock).noquote()
            << DocumentLogName(rec.Filename) << "could not be read for its document ID";
        view.addStatusLine(unreadableLine(rec.Filename));
        return NoDocumentID;
    }
    rec.DocID = *docID;
    if (rec.DocID.isEmpty()) {
        qCWarning(lcUnlock).noquote() << DocumentLogName(rec.Filename)
                                      << "carries no document ID behind the publisher's marker";
        view.addStatusLine(notEncryptedLine(rec.Filename));
        return NoDocumentID;
    }

    const std::optional<QString> serviceID = services.serviceID(rec.Filename);
    if (!serviceID) {
        qCWarning(lcUnlock).noquote()
            << DocumentLogName(rec.Filename) << "could not be read for its service ID";
        view.addStatusLine(unreadableLine(rec.Filename));
        return NoDocumentID;
    }
    // A composite service ID that splits yields the document's GUID, and with it the machine
    // information is skipped. One that does not split falls through to the machine checks as a
    // plain ID would.
    if (IsCompositeString(*serviceID)) {
        QString splitServiceID;
        QString guid;
        if (SplitCompositeServiceID(*serviceID, splitServiceID, guid)) {
            useGUID = true;
            rec.GUID = guid;
            fileGUID = guid;
        }
    }
    view.addStatusLine(
        statusLine(QT_TRANSLATE_NOOP("ProcessFile", "Finished analyzing the document.")));

    if (!useGUID) {
        view.addStatusLine(
            statusLine(QT_TRANSLATE_NOOP("ProcessFile", "Collecting machine information....")));
        view.pump();
        services.delay(StepPause);

        // Each identity must be non-empty; the first empty one ends the run with its own code, 2,
        // 3 or 4, in that order.
        rec.DiskID = services.diskID();
        if (rec.DiskID.isEmpty()) {
            qCWarning(lcUnlock) << "the machine's disk ID could not be read";
            view.addStatusLine(statusLine(QT_TRANSLATE_NOOP(
                "ProcessFile", "The unique ID for this machine cannot be extracted.")));
            return NoDiskID;
        }
        rec.UserID = services.userID();
        if (rec.UserID.isEmpty()) {
            qCWarning(lcUnlock) << "the user's login name could not be read";
            view.addStatusLine(statusLine(QT_TRANSLATE_NOOP(
                "ProcessFile", "The current user ID for this machine cannot be extracted.")));
            return NoUserID;
        }
        rec.HostID = services.hostID();
        if (rec.HostID.isEmpty()) {
            qCWarning(lcUnlock) << "the machine's name could not be read";
            view.addStatusLine(statusLine(QT_TRANSLATE_NOOP(
                "ProcessFile", "The host ID for this machine cannot be extracted.")));
            return NoHostID;
        }
        view.addStatusLine(statusLine(
            QT_TRANSLATE_NOOP("ProcessFile", "Finished collecting machine information.")));
    }

    // fileGUID can only be non-empty here, since no step after the GUID is read can fail.
    request = BuildUnlockRequest(rec);
    return std::nullopt;
}

qint32 ProcessFile(const TDocumentRecord &docRec, QString &fileGUID, UnlockView &view,
                   UnlockServices &services)
{
    QString request;
    // A value means a step failed and is returned as the result; nullopt means request now holds
    // the text to send.
    if (const std::optional<qint32> early =
            PrepareUnlockRequest(docRec, fileGUID, request, view, services))
        return *early;

    view.addStatusLine(
        statusLine(QT_TRANSLATE_NOOP("ProcessFile",
                                     "Communicating with the permission server hosted by %1...."))
            .arg(Publisher));
    view.pump();
    services.delay(StepPause);

    // The view's online state covers only the pause and the send itself.
    view.setOnline(true);
    view.pump();
    services.delay(StepPause);
    const QString reply = services.sendRequest(request);
    view.setOnline(false);

    view.addStatusLine(
        statusLine(
            QT_TRANSLATE_NOOP("ProcessFile",
                              "Finished communicating with the permission server hosted by %1...."))
            .arg(Publisher));
    view.pump();

    // An empty reply counts as no contact at all (5); a reply that is present but unreadable
    // counts as 15 below.
    if (reply.isEmpty()) {
        qCWarning(lcUnlock).noquote()
            << DocumentLogName(docRec.Filename) << "- no reply from the permission server";
        view.addStatusLine(
            statusLine(
                QT_TRANSLATE_NOOP("ProcessFile",
                                  "Unable to contact the permission server hosted by %1...."))
                .arg(Publisher));
        return NoServerContact;
    }
    // Replies shorter than ShortestResultReply are not parsed. Longer ones give the value of their
    // RetVal token, split on "&", to ReadRetVal.
    const std::optional<qint32> code =
        reply.size() < ShortestResultReply
            ? std::nullopt
            : ReadRetVal(GetTokenValue(reply, QStringLiteral("RetVal"), QStringLiteral("&")));
    if (!code)
        qCWarning(lcUnlock).noquote()
            << DocumentLogName(docRec.Filename) << "- the server's reply of" << reply.size()
            << "characters carries no result code";
    // Any code the server sends is returned as it stands, including codes outside 0 to 15, which
    // MessageForCode later shows as unknown.
    return code.value_or(UnknownServerError);
}
