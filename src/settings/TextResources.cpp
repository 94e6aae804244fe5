#include "settings/TextResources.h"

#include "codepage/SystemCodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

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

    // No mark: the system's code page says.
    return CurrentCodePage().textWithoutMark(bytes);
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

// Opens the file for reading while others may read it too but not write it: a text that another
// program holds open for writing is not read half-written, its load fails. Windows keeps that
// rule; other systems have no such sharing and read the file as it stands.
bool openSharingReadOnly(QFile &file)
{
#ifdef Q_OS_WIN
    const QString path = QDir::toNativeSeparators(file.fileName());
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ,
                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const int descriptor =
        ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor == -1) {
        ::CloseHandle(handle);
        return false;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::_close(descriptor);
        return false;
    }
    return true;
#else
    return file.open(QIODevice::ReadOnly);
#endif
}

} // namespace

bool LoadText(const QString &FileName, QStringList &Container)
{
    if (FileName.isEmpty())
        return false;
    QFile file(resolveFileName(FileName));
    if (!openSharingReadOnly(file))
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

QString ShownLoadError(const char *loadErrorText)
{
    return QCoreApplication::translate("TextResources", loadErrorText);
}
