/*
 * Derives extensions from the backend's fileNameStart, so only a dot inside the file name counts.
 */
#include "docscan/DocumentFolder.h"

qsizetype DocumentFolder::extensionStart(QStringView path) const
{
    const qsizetype nameStart = fileNameStart(path);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // For "a.d/file" the last dot lies before the name start, so the result is -1.
    return dot >= nameStart ? dot : -1;
}

QStringView DocumentFolder::extension(QStringView path) const
{
    const qsizetype start = extensionStart(path);
    return start < 0 ? QStringView() : path.mid(start);
}
