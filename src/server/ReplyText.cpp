/*
 * Picks the character set of a reply body and decodes the body with it. The Content-Type value is
 * split into a lower-case media type and a charset. For text/html, the body is searched for a meta
 * http-equiv Content-Type tag; its content is parsed the same way and takes the header's place.
 * The lowered charset then selects UTF-8, US-ASCII, a named decoder or ISO-8859-1.
 */
#include "server/ReplyText.h"

#include "codepage/SystemCodePage.h"

#include <QList>

#include <optional>

namespace {

struct MediaType
{
    QByteArray type; // lower case, e.g. "text/html"
    QByteArray charset;
};

QByteArray unquoted(QByteArray value)
{
    // Quotes are removed only when both ends match: "\"UTF-8\"" and "'UTF-8'" both give UTF-8,
    // while "\"UTF-8'" stays as it is.
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.trimmed();
}

MediaType parseMediaType(const QByteArray &value)
{
    MediaType result;
    // For "text/html; Charset=\"UTF-8\"" the type is "text/html" and the charset is "UTF-8". The
    // parameter name is compared in lower case, the value keeps its case and only the first
    // charset parameter counts.
    const QList<QByteArray> parts = value.split(';');
    result.type = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype eq = parts[i].indexOf('=');
        if (eq < 0)
            continue;
        if (parts[i].left(eq).trimmed().toLower() == "charset") {
            result.charset = unquoted(parts[i].mid(eq + 1));
            break;
        }
    }
    return result;
}

// The attributes of one tag, from just after its name up to ">".
std::optional<QByteArray> attribute(QByteArrayView tag, QByteArrayView wanted)
{
    qsizetype i = 0;
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '/';
    };
    while (i < tag.size()) {
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        const qsizetype nameStart = i;
        while (i < tag.size() && !isSpace(tag[i]) && tag[i] != '=')
            ++i;
        // Names are lowered before they are compared with wanted, which both callers pass in lower
        // case. Values keep their case.
        const QByteArray name = tag.sliced(nameStart, i - nameStart).toByteArray().toLower();
        while (i < tag.size() && isSpace(tag[i]) && tag[i] != '/')
            ++i;
        QByteArray value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() &&
                   (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\r' || tag[i] == '\n'))
                ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                const qsizetype start = i;
                // A quote with no closing partner runs the value to the end of the tag.
                while (i < tag.size() && tag[i] != quote)
                    ++i;
                value = tag.sliced(start, i - start).toByteArray();
                ++i;
            } else {
                const qsizetype start = i;
                while (i < tag.size() && !isSpace(tag[i]) && tag[i] != '/')
                    ++i;
                value = tag.sliced(start, i - start).toByteArray();
            }
        }
        if (name.isEmpty() && nameStart == i)
            ++i; // a stray character; step over it
        else if (name == wanted)
            return value;
    }
    return std::nullopt;
}

// The content of the first <meta http-equiv="Content-Type" content="..."> of body.
std::optional<QByteArray> metaContentType(const QByteArray &body)
{
    // QByteArray::toLower changes ASCII letters byte for byte and keeps the length, so an offset
    // found in lower points at the same bytes of body.
    const QByteArray lower = body.toLower();
    qsizetype at = 0;
    while ((at = lower.indexOf("<meta", at)) >= 0) {
        const qsizetype nameEnd = at + 5;
        const qsizetype close = lower.indexOf('>', nameEnd);
        if (close < 0)
            return std::nullopt;
        // Only whitespace or '/' may follow "<meta", so a longer tag name such as "<metadata" is
        // passed over.
        const char after = nameEnd < lower.size() ? lower[nameEnd] : '>';
        if (after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '\f' ||
            after == '/') {
            const QByteArrayView tag = QByteArrayView(body).sliced(nameEnd, close - nameEnd);
            const std::optional<QByteArray> equiv = attribute(tag, "http-equiv");
            if (equiv && equiv->trimmed().toLower() == "content-type") {
                if (std::optional<QByteArray> content = attribute(tag, "content"))
                    return content;
            }
        }
        // A content-type meta without a content attribute does not end the search; the next
        // "<meta" after this tag's '>' is tried.
        at = close;
    }
    return std::nullopt;
}

bool isUsAscii(const QByteArray &charset)
{
    return charset == "us-ascii" || charset == "ascii" || charset == "us" ||
           charset == "ansi_x3.4-1968" || charset == "iso646-us";
}

} // namespace

QString ReplyBodyToText(const QByteArray &body, const QByteArray &contentType)
{
    MediaType media = parseMediaType(contentType);
    if (media.type == "text/html") {
        // The declared value replaces the whole media type. A meta that names no charset therefore
        // leaves none, and the body reads as ISO-8859-1 even when the header named one.
        if (std::optional<QByteArray> declared = metaContentType(body))
            media = parseMediaType(*declared);
    }
    const QByteArray charset = media.charset.toLower();
    if (charset.isEmpty())
        return QString::fromLatin1(body);
    if (charset == "utf-8" || charset == "utf8")
        return QString::fromUtf8(body);
    if (isUsAscii(charset)) {
        QString text(body.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < body.size(); ++i) {
            const auto byte = static_cast<unsigned char>(body[i]);
            // Each byte gives exactly one QChar: 0x41 stays "A", and 0xE9 becomes "?".
            text[i] = byte > 0x7F ? QChar(u'?') : QChar(byte);
        }
        return text;
    }
    // When DecodeNamedCharset gives no text, the bytes are read as ISO-8859-1.
    return DecodeNamedCharset(charset, body).value_or(QString::fromLatin1(body));
}
