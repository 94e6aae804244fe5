#include "docscan/PrintableText.h"

#include <QDir>
#include <QStringList>

QString EscapeControlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A byte of a file name that was not valid in the system's encoding (DocumentFolder.h).
        if (u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !text.at(i - 1).isHighSurrogate())) {
            out += QLatin1String("\\x") + QString::number(u - 0xDC00, 16);
            continue;
        }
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

void PrintText(FILE *stream, const QString &text)
{
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    for (const QString &line : lines)
        PrintLine(stream, line);
}
