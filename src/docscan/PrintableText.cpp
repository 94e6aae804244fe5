#include "docscan/PrintableText.h"

QString EscapeControlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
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
            else
                out += c;
        }
    }
    return out;
}
