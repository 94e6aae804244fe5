#include "docscan/PrintableText.h"

#include "docscan/DocumentFolder.h"

#include <QDir>
#include <QStringList>

namespace {

// Appends the escape of the code unit at i of text when it stands for a byte of a file name that
// was not valid in the system's encoding (DocumentFolder.h): a low surrogate on its own.
bool appendEscapedByte(QString &out, const QString &text, qsizetype i)
{
    const char16_t u = text.at(i).unicode();
    if (u < 0xDC80 || u > 0xDCFF || (i > 0 && text.at(i - 1).isHighSurrogate()))
        return false;
    out += QLatin1String("\\x") + QString::number(u - 0xDC00, 16);
    return true;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString ReadableFileName(const QString &nameOrPath)
{
    QString readable;
    readable.reserve(nameOrPath.size());
    for (qsizetype i = 0; i < nameOrPath.size(); ++i) {
        if (!appendEscapedByte(readable, nameOrPath, i))
            readable += nameOrPath.at(i);
    }
    return readable;
}

QString EscapeControlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (appendEscapedByte(out, text, i))
            continue;
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        default:
            if (u < 0x20 || u == 0x7F)
                out += QLatin1String("\\x") + QString::number(u, 16).rightJustified(2, u'0');
            // C1 controls (U+0080 to U+009F) as characters of their own: \xHH above 7f is a
            // byte that was not valid in the system's encoding.
            else if (u >= 0x80 && u <= 0x9F)
                out += QLatin1String("\\u00") + QString::number(u, 16);
            else
                out += c;
        }
    }
    return out;
}

QString PrintablePath(const QString &path)
{
    const QChar separator = QDir::separator();
    QStringList names = QDir::toNativeSeparators(path).split(separator);
    for (QString &name : names)
        name = EscapeControlCharacters(name);
    return names.join(separator);
}

QString UnescapeControlCharacters(const QString &escaped)
{
    QString text;
    text.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        const QChar next = i + 1 < escaped.size() ? escaped.at(i + 1) : QChar();
        if (c != u'\\' || next.isNull()) {
            text += c;
            continue;
        }
        switch (next.unicode()) {
        case u'\\':
            text += u'\\';
            ++i;
            continue;
        case u't':
            text += u'\t';
            ++i;
            continue;
        case u'r':
            text += u'\r';
            ++i;
            continue;
        case u'n':
            text += u'\n';
            ++i;
            continue;
        case u'x':
            if (i + 3 < escaped.size() && hexDigit(escaped.at(i + 2)) >= 0 &&
                hexDigit(escaped.at(i + 3)) >= 0) {
                const int value = hexDigit(escaped.at(i + 2)) * 16 + hexDigit(escaped.at(i + 3));
                // Above ASCII, only a byte that was not valid in the system's encoding is written
                // this way.
                text += value < 0x80 ? QChar(char16_t(value)) : QChar(char16_t(0xDC00 + value));
                i += 3;
                continue;
            }
            break;
        case u'u':
            // A C1 control, written \u0080 to \u009f.
            if (i + 5 < escaped.size() && escaped.at(i + 2) == u'0' && escaped.at(i + 3) == u'0' &&
                hexDigit(escaped.at(i + 4)) >= 0 && hexDigit(escaped.at(i + 5)) >= 0) {
                const int value = hexDigit(escaped.at(i + 4)) * 16 + hexDigit(escaped.at(i + 5));
                if (value >= 0x80 && value <= 0x9F) {
                    text += QChar(char16_t(value));
                    i += 5;
                    continue;
                }
            }
            break;
        default:
            break;
        }
        text += c;
    }
    return text;
}

void PrintText(FILE *stream, const QString &text)
{
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    for (const QString &line : lines)
        PrintLine(stream, line);
}
