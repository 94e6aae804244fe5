/*
 * Writes a line to a C stream as UTF-8 with a newline.
 */
#include "docscan/PrintableText.h"

void PrintLine(FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
