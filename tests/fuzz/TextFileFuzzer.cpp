// The text-file loading (agreement and help texts) over any file content: it always
// succeeds, never leaves a line break inside a line, and reads plain ASCII exactly.
#include "FuzzSupport.h"

#include "settings/TextResources.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::scratchDir() + QStringLiteral("/HelpLink_english.txt");
    fuzz::check(fuzz::writeFile(path, bytes), "cannot write the text file");

    QStringList lines{QStringLiteral("left over")};
    fuzz::check(LoadText(path, lines), "a readable file was refused");
    for (const QString &line : lines)
        fuzz::check(!line.contains(u'\r') && !line.contains(u'\n'), "a line break inside a line");

    bool ascii = !bytes.startsWith("\xEF\xBB\xBF");
    for (const char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        QString expected = QString::fromLatin1(bytes);
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        expected.replace(u'\r', u'\n');
        if (expected.endsWith(u'\n'))
            expected.chop(1);
        const QString joined = lines.join(u'\n');
        fuzz::check(joined == expected, "ASCII text read differently");
        fuzz::check(lines.isEmpty() == bytes.isEmpty(), "lines from an empty file, or none");
    }
    return 0;
}
