#include "docscan/DocumentFolder.h"

#include "codepage/SystemCodePage.h"

qsizetype DocumentFolder::extensionStart(QStringView path) const
{
    const qsizetype nameStart = fileNameStart(path);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= nameStart ? dot : -1;
}

QStringView DocumentFolder::extension(QStringView path) const
{
    const qsizetype start = extensionStart(path);
    return start < 0 ? QStringView() : path.mid(start);
}

QString ReadableFileName(const QString &nameOrPath)
{
    QString readable = nameOrPath;
    for (qsizetype i = 0; i < readable.size(); ++i) {
        const char16_t u = readable.at(i).unicode();
        // A low surrogate on its own: a byte that was not valid in the system's encoding.
        const bool paired = i > 0 && readable.at(i - 1).isHighSurrogate();
        if (u >= 0xDC80 && u <= 0xDCFF && !paired)
            readable[i] = CurrentCodePage().identifierChar(static_cast<unsigned char>(u - 0xDC00));
    }
    return readable;
}
