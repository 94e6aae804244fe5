#include "docscan/DocumentIdentifiers.h"

#include "codepage/SystemCodePage.h"
#include "docscan/MarkerScanner.h"

#include <memory>

namespace {

enum class ValueRead { Absent, Found, Failed };

// True when the next bytes of file are marker.
bool holdsMarker(DocumentFile &file, QByteArrayView marker)
{
    QByteArray seen(marker.size(), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < seen.size()) {
        const qint64 count = file.read(seen.data() + filled, seen.size() - filled);
        if (count <= 0)
            return false;
        filled += qsizetype(count);
    }
    return QByteArrayView(seen) == marker;
}

// The value behind a marker: the bytes up to the next "/" (or the end of the file), without
// the last one. Failed on an input/output failure or a value over the bound.
ValueRead readValue(const DocumentOpener &open, const QString &filename, QByteArrayView marker,
                    qsizetype blockSize, QString &value)
{
    value.clear();
    // A document that cannot be opened or read is no document without an ID: the scans' failures
    // are the caller's input/output failure too.
    const qint64 fileOpenAt = ScanDocument(open, filename, FileOpenMarker, blockSize);
    if (fileOpenAt == ScanFailed)
        return ValueRead::Failed;
    if (fileOpenAt < 0)
        return ValueRead::Absent;
    const qint64 markerAt = ScanDocument(open, filename, marker, blockSize);
    if (markerAt == ScanFailed)
        return ValueRead::Failed;
    if (markerAt <= fileOpenAt)
        return ValueRead::Absent;

    // The file may have changed since the scans: the value is read only from behind the
    // marker itself, so a file that shrank or was replaced never yields another's bytes.
    const std::unique_ptr<DocumentFile> file = open(filename);
    if (!file || !file->seek(markerAt) || !holdsMarker(*file, marker))
        return ValueRead::Failed;
    // Bytes from 0x80 up are characters of the system's code page.
    const SystemCodePage &codePage = CurrentCodePage();
    // Small reads: the value is short, and its bound keeps this loop finite.
    const qsizetype chunkSize = qMin<qsizetype>(blockSize, 512);
    const std::unique_ptr<char[]> chunk(new char[static_cast<size_t>(chunkSize)]);
    for (;;) {
        const qint64 count = file->read(chunk.get(), chunkSize);
        if (count < 0)
            return ValueRead::Failed;
        if (count == 0)
            break;
        bool slash = false;
        for (qint64 i = 0; i < count; ++i) {
            const auto byte = static_cast<unsigned char>(chunk[i]);
            if (byte == '/') {
                slash = true;
                break;
            }
            if (value.size() == MaxIdentifierLength)
                return ValueRead::Failed;
            value.append(byte < 0x80 ? QChar(char16_t(byte)) : codePage.identifierChar(byte));
        }
        if (slash)
            break;
    }
    // In "(value)/" the last character is the closing parenthesis; it is dropped unchecked.
    value.chop(1);
    return ValueRead::Found;
}

} // namespace

std::optional<QString> ReadFOProjectID(const DocumentOpener &open, const QString &filename,
                                       qsizetype blockSize)
{
    QString value;
    if (readValue(open, filename, DocumentIdMarker, blockSize, value) == ValueRead::Failed)
        return std::nullopt;
    return value;
}

std::optional<QString> ReadFOServiceID(const DocumentOpener &open, const QString &filename,
                                       qsizetype blockSize)
{
    QString value;
    switch (readValue(open, filename, ServiceIdMarker, blockSize, value)) {
    case ValueRead::Failed:
        return std::nullopt;
    case ValueRead::Absent:
        return QString();
    case ValueRead::Found:
        break;
    }
    return QStringLiteral("QV") + value;
}

bool HasQVInfoTag(const DocumentOpener &open, const QString &filename, qsizetype blockSize,
                  const std::atomic<bool> *cancel)
{
    if (ScanDocument(open, filename, FileOpenMarker, blockSize, cancel) < 0)
        return false;
    return ScanDocument(open, filename, ServiceIdMarker, blockSize, cancel) >= 0;
}

std::optional<QString> GetFOProjectID(const QString &filename)
{
    return ReadFOProjectID(OpenDocumentFile, filename, ScanBlockSize);
}

std::optional<QString> GetFOServiceID(const QString &filename)
{
    return ReadFOServiceID(OpenDocumentFile, filename, ScanBlockSize);
}

bool IsCompositeString(const QString &s)
{
    return s.contains(QLatin1Char('_'));
}

bool SplitCompositeServiceID(const QString &compstr, QString &serviceID, QString &GUID)
{
    serviceID.clear();
    GUID.clear();
    const qsizetype underscore = compstr.indexOf(QLatin1Char('_'));
    if (underscore < 0) {
        serviceID = compstr;
        return true;
    }
    serviceID = compstr.left(underscore);
    GUID = compstr.mid(underscore + 1);
    return true;
}

bool ExistsQVInfoTag(const QString &filename, const std::atomic<bool> *cancel)
{
    return HasQVInfoTag(OpenDocumentFile, filename, ScanBlockSize, cancel);
}
