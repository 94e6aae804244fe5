#include "docscan/DocumentIdentifiers.h"

#include "docscan/MarkerScanner.h"

#include <array>
#include <memory>

namespace {

// Windows-1252 stands in for the ANSI code page. 0x80 to 0x9F differ from Latin-1; the five
// bytes the code page leaves undefined keep their own code, as Windows' conversion does.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QChar windows1252Char(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(Windows1252High[byte - 0x80]);
    return QChar(char16_t(byte));
}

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
            value.append(windows1252Char(byte));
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
