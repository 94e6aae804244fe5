/*
 * Builds the failure texts from a result code and an optional document GUID. The message comes in
 * English for the mail and translated for the window. Outside text is percent-encoded so it cannot
 * break a mailto link's fields.
 */
#include "unlock/FailureMessage.h"

#include "server/PermissionProtocol.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

// The percent-encoded CR LF pair, so line breaks survive inside a mailto body.
const QString LineBreak = QStringLiteral("%0D%0A");

// Tests one UTF-16 unit: C0 controls, DEL, C1 controls and the four characters that would end or
// start a link field. Surrogate halves fall outside these ranges and pass through unchanged.
bool needsEncoding(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == u'&' || c == u'?' ||
           c == u'#' || c == u'%';
}

} // namespace

QString MessageForCode(qint32 code)
{
    // 0 to 15 are the codes ERRORMESSAGE covers; -1 or 16 give "Unknown error (code -1)" and so
    // on.
    if (code >= 0 && code <= 15)
        return ERRORMESSAGE(code);
    return QStringLiteral("Unknown error (code %1)").arg(code);
}

QString ShownMessageForCode(qint32 code)
{
    if (code >= 0 && code <= 15)
        return TranslatedErrorMessage(code);
    return QCoreApplication::translate("FailureMessage", "Unknown error (code %1)").arg(code);
}

QString BuildErrorLine(qint32 code, const QString &guid)
{
    const QString message = ShownMessageForCode(code);
    if (guid.isEmpty())
        return message;
    return QCoreApplication::translate("FailureMessage", "%1    Document ID: %2")
        .arg(message, guid);
}

QString BuildErrorMailBody(qint32 code, const QString &guid)
{
    // The message text goes in unencoded; only the GUID, which comes from the document, is
    // encoded.
    QString body = QStringLiteral("Error message:  [") + QString::number(code) +
                   QStringLiteral("]  ") + MessageForCode(code) + LineBreak;
    if (guid.isEmpty())
        body += QStringLiteral("No document ID found");
    else
        body += QStringLiteral("Document GUID: ") + EncodeMailtoText(guid);
    return body + LineBreak;
}

QString EncodeMailtoText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!needsEncoding(c.unicode())) {
            result += c;
            continue;
        }
        // Each UTF-8 byte becomes %XX in upper-case hex: "&" gives "%26", a tab gives "%09", and
        // U+0085 gives the two bytes "%C2%85".
        const QByteArray bytes = QString(c).toUtf8();
        for (const char byte : bytes)
            result +=
                QLatin1Char('%') +
                QString::number(static_cast<uchar>(byte), 16).toUpper().rightJustified(2, u'0');
    }
    return result;
}

QString BuildSupportMailLink(const QString &address, const QString &subject, const QString &body)
{
    return QStringLiteral("mailto:") + EncodeMailtoText(address) + QStringLiteral("?subject=") +
           subject + QStringLiteral("&body=") + body;
}

bool IsMailLink(const QString &link)
{
    const QUrl url(link, QUrl::TolerantMode);
    return url.isValid() && url.scheme() == u"mailto";
}
