/*
 * Builds the request texts for the permission server, reads token values out of its replies and
 * maps result codes to messages. Both request builders start from PermissionServerAddress and
 * append a query. Every document value passes through substituted before it joins a request. One
 * table of sixteen untranslated texts, indexed by result code, serves both message functions.
 */
#include "server/PermissionProtocol.h"

#include <QCoreApplication>
#include <QStringView>

#include <array>
#include <new>

#ifndef KELVARO_SERVER_HOST
#error "KELVARO_SERVER_HOST must be set by the build"
#endif

namespace {

// The English texts are the catalogue's sources: the window shows them translated.
constexpr std::array<const char *, 16> kErrorMessages = {
    QT_TRANSLATE_NOOP("ResultCode", "Unlock of document finished successfully"),
    QT_TRANSLATE_NOOP("ResultCode", "No document ID found in the document"),
    QT_TRANSLATE_NOOP("ResultCode", "Unable to retrieve the disk ID for this machine"),
    QT_TRANSLATE_NOOP("ResultCode", "Unable to retrieve the user ID for this machine"),
    QT_TRANSLATE_NOOP("ResultCode", "Unable to retrieve the host name for this machine"),
    QT_TRANSLATE_NOOP("ResultCode", "Unable to connect to the DRM server"),
    QT_TRANSLATE_NOOP("ResultCode",
                      "The DRM server was unable to unlock the license for the document"),
    QT_TRANSLATE_NOOP("ResultCode", "The unlock process was interrupted by the user"),
    QT_TRANSLATE_NOOP("ResultCode", "Error not defined"),
    QT_TRANSLATE_NOOP("ResultCode", "Error not defined"),
    QT_TRANSLATE_NOOP("ResultCode", "Unlock successful"),
    QT_TRANSLATE_NOOP("ResultCode", "Unlock not allowed"),
    QT_TRANSLATE_NOOP("ResultCode", "Unlock failed - unspecified error"),
    QT_TRANSLATE_NOOP("ResultCode", "Unlock failed - the document may already be unlocked"),
    QT_TRANSLATE_NOOP("ResultCode", "Unlock failed - the database is not accessible"),
    QT_TRANSLATE_NOOP("ResultCode", "Unlock failed - the DRM server returned an unknown error"),
};

// A value goes into the request text unchanged, apart from control characters:
// a CR or LF from a document would otherwise add header lines on the wire.
QString substituted(const QString &value)
{
    // Each control character becomes "%" and two upper-case hex digits of its code: LF (0x0A)
    // gives "%0A" and DEL (0x7F) gives "%7F". Every other character, "%" included, is copied
    // unchanged.
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F) {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[u >> 4]);
            out += QLatin1Char(hex[u & 0xF]);
        } else {
            out += c;
        }
    }
    return out;
}

char16_t asciiUpper(char16_t u)
{
    // Only a-z are folded; every other code unit, non-ASCII letters included, is compared exactly.
    return (u >= u'a' && u <= u'z') ? char16_t(u - (u'a' - u'A')) : u;
}

bool startsWithAsciiFolded(QStringView segment, QStringView token)
{
    if (segment.size() < token.size())
        return false;
    for (qsizetype i = 0; i < token.size(); ++i) {
        if (asciiUpper(segment[i].unicode()) != asciiUpper(token[i].unicode()))
            return false;
    }
    return true;
}

} // namespace

QString PermissionServerAddress()
{
    QString fromEnvironment = qEnvironmentVariable("KELVARO_PERMISSION_SERVER");
    if (!fromEnvironment.isEmpty()) {
        // Request paths start with "/", so a trailing one here would double it.
        while (fromEnvironment.endsWith(QLatin1Char('/')))
            fromEnvironment.chop(1);
        return fromEnvironment;
    }
    // Without the variable, the address uses the host fixed at build time, with port 80 written
    // out.
    return QStringLiteral("http://") + QStringLiteral(KELVARO_SERVER_HOST) + QStringLiteral(":80");
}

QString BuildUnlockRequest(const TDocumentRecord &docRec)
{
    try {
        QString result = PermissionServerAddress();
        // A non-empty GUID alone identifies the document. Only when it is empty are the four other
        // identifiers sent, and an empty one is still written as an empty parameter.
        if (!docRec.GUID.isEmpty()) {
            result += u"/?Request=Unlock&GUID="_qs + substituted(docRec.GUID);
        } else {
            result += u"/?Request=Unlock&DocID="_qs + substituted(docRec.DocID) + u"&DiskID="_qs +
                      substituted(docRec.DiskID) + u"&UserID="_qs + substituted(docRec.UserID) +
                      u"&HostID="_qs + substituted(docRec.HostID);
        }
        return result;
    } catch (const std::bad_alloc &) {
        return QString();
    }
}

QString BuildCheckUpdateRequest()
{
    try {
        return PermissionServerAddress() + u"/?Request=ClientCheckUpdate"_qs;
    } catch (const std::bad_alloc &) {
        return QString();
    }
}

QString GetTokenValue(const QString &str, const QString &token, const QString &delimiter)
{
    if (delimiter.isEmpty() || token.isEmpty())
        return QString();
    try {
        // Cut str + delimiter into segments at each delimiter, left to right; empty
        // segments keep their places, and the first one that begins with token wins.
        const QString work = str + delimiter;
        const QStringView view(work);
        qsizetype start = 0;
        while (start < view.size()) {
            qsizetype end = view.indexOf(delimiter, start);
            if (end < 0)
                end = view.size();
            const QStringView segment = view.mid(start, end - start);
            if (startsWithAsciiFolded(segment, token)) {
                // The skip covers the token and one more character of any kind, normally "=". For
                // str "Version=1.2&Id=7", token "version" and delimiter "&", the segment
                // "Version=1.2" matches, skip is 8 and the result is "1.2". A segment of exactly
                // "Version=" gives the empty string.
                const qsizetype skip = token.size() + 1;
                return segment.size() > skip ? segment.mid(skip).toString() : QString();
            }
            // Stepping over the whole delimiter means "a&&b" yields an empty segment between the
            // two, which no non-empty token can match.
            start = end + delimiter.size();
        }
        return QString();
    } catch (const std::bad_alloc &) {
        return QString();
    }
}

QString ERRORMESSAGE(qint32 code)
{
    if (code < 0 || code >= qint32(kErrorMessages.size()))
        return QString();
    return QString::fromUtf8(kErrorMessages[size_t(code)]);
}

bool IsSuccessCode(qint32 code)
{
    // Code 13, whose message begins "Unlock failed", is counted as a success here, like 0 and 10.
    return code == 0 || code == 10 || code == 13;
}

QString TranslatedErrorMessage(qint32 code)
{
    if (code < 0 || code >= qint32(kErrorMessages.size()))
        return {};
    // The "ResultCode" context must match the one in the table's QT_TRANSLATE_NOOP marks;
    // otherwise no translation is found and the English source text comes back.
    return QCoreApplication::translate("ResultCode", kErrorMessages[size_t(code)]);
}
