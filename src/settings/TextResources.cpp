#include "settings/TextResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>

namespace {

// Windows-1252 differs from Latin-1 in 0x80-0x9F only. The five bytes it
// leaves undefined map to the control characters of the same number, as
// Windows' own conversion does.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(Cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QString decode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // The mark itself has been cut off; a second one is text.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom |
                                         QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QString decodeText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decode(QStringConverter::Utf8, bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decode(QStringConverter::Utf16LE, bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decode(QStringConverter::Utf16BE, bytes.sliced(2));

    // No mark: the locale's encoding (UTF-8) when the bytes are valid UTF-8,
    // else the Western code page files made on Windows are written in.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                    QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// The exact name when it exists; else an entry of the same folder whose name
// differs only in letter case (the first in name order), so names built from a
// setting such as "DANISH" find their file as they would on Windows.
QString resolveFileName(const QString &FileName)
{
    const QFileInfo exact(FileName);
    if (exact.exists())
        return FileName;
    const QString wanted = exact.fileName();
    if (wanted.isEmpty())
        return FileName;
    const QDir dir = exact.dir();
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return FileName;
}

} // namespace

bool LoadText(const QString &FileName, QStringList &Container)
{
    if (FileName.isEmpty())
        return false;
    QFile file(resolveFileName(FileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    Container = splitLines(decodeText(bytes));
    return true;
}

bool IsDanish(const QString &installLanguage)
{
    static const QString danish = QStringLiteral("danish");
    if (installLanguage.size() != danish.size())
        return false;
    for (qsizetype i = 0; i < danish.size(); ++i) {
        char16_t c = installLanguage.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            c = c - u'A' + u'a';
        if (c != danish.at(i).unicode())
            return false;
    }
    return true;
}

QString AgreementFileName(const QString &installLanguage)
{
    if (IsDanish(installLanguage))
        return QStringLiteral("EULA_") + installLanguage + QStringLiteral(".txt");
    return QStringLiteral("EULA_english.txt");
}

QString HelpTextFileName(const QString &installLanguage)
{
    return QStringLiteral("HelpLink_") + installLanguage + QStringLiteral(".txt");
}

QString JoinTextLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}
