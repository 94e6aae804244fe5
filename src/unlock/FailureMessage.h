#pragma once

#include <QString>

// The texts of the failure review: the message line shown for a failed document,
// the support mail's body and the mail link.

// ERRORMESSAGE for 0 to 15, "Unknown error (code N)" for any other code: the English words the
// support mail carries.
QString MessageForCode(qint32 code);

// The same message in the interface's language, as the window and the tools show it.
QString ShownMessageForCode(qint32 code);

// The line shown for a failed document, in the interface's language: the message, then the GUID
// when there is one.
QString BuildErrorLine(qint32 code, const QString &guid);

// The support mail's body, line breaks already percent-encoded as a mail link
// wants them. Characters of the GUID that would end the body or start another
// field of the link are percent-encoded.
QString BuildErrorMailBody(qint32 code, const QString &guid);

// "&", "?", "#", "%" and control characters percent-encoded (UTF-8); everything
// else unchanged. For text from outside that goes into a mail link.
QString EncodeMailtoText(const QString &text);

// "mailto:" + address + "?subject=" + subject + "&body=" + body. Only the address
// is encoded here (EncodeMailtoText); subject and body go in as they are.
QString BuildSupportMailLink(const QString &address, const QString &subject, const QString &body);

// True when `link` is a mailto: link a mail program can read: as a URL read tolerantly (spaces
// and brackets taken as they stand), with the scheme "mailto".
bool IsMailLink(const QString &link);
