#pragma once

#include <QByteArray>
#include <QString>

// Turns a reply body into text by the character set the reply declares: the charset
// of contentType (the Content-Type header's value), or, in an HTML reply, of a
// <meta http-equiv="Content-Type"> in the body, which takes the header's place.
// "us-ascii" turns bytes above 0x7F into "?"; no charset, or one that is not known,
// reads the bytes as ISO-8859-1. Malformed input decodes with replacement
// characters.
QString ReplyBodyToText(const QByteArray &body, const QByteArray &contentType);
