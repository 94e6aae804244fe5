// The marker scanner and the identifier read over a file's bytes.
//
// The scanner's offset must equal a plain std::search's, for the three markers and for
// a marker taken from the input, through the real file backend and through in-memory
// files read in small blocks (so markers straddle block ends). The identifiers must be
// what the markers' positions say they are.
#include "FuzzSupport.h"

#include "docscan/DocumentIdentifiers.h"
#include "docscan/MarkerScanner.h"
#include "fakes/FakeDocumentFiles.h"

#include <algorithm>
#include <optional>

namespace {

qint64 naiveFind(QByteArrayView haystack, QByteArrayView needle)
{
    if (needle.isEmpty())
        return -1;
    const auto at = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    return at == haystack.end() ? -1 : qint64(at - haystack.begin());
}

// The value behind marker as the identifier read defines it, its bytes undecoded.
struct Expected
{
    enum class Kind { Absent, Found, OverBound } kind = Kind::Absent;
    QByteArray bytes;
};

Expected expectedValue(QByteArrayView file, QByteArrayView marker)
{
    const qint64 fileOpenAt = naiveFind(file, FileOpenMarker);
    const qint64 markerAt = naiveFind(file, marker);
    if (fileOpenAt < 0 || markerAt <= fileOpenAt)
        return {};
    const QByteArrayView rest = file.sliced(markerAt + marker.size());
    qsizetype end = rest.indexOf('/');
    if (end < 0)
        end = rest.size();
    if (end > MaxIdentifierLength)
        return {Expected::Kind::OverBound, {}};
    return {Expected::Kind::Found, rest.first(end).toByteArray()};
}

// A read identifier matches its bytes: prefix, then one character per byte with the last
// byte dropped; ASCII and Latin-1 letters as they are, the code page's 0x80-0x9F never
// as ASCII.
void checkIdentifier(const std::optional<QString> &read, const Expected &expected,
                     const QString &prefix)
{
    switch (expected.kind) {
    case Expected::Kind::OverBound:
        fuzz::check(!read, "an identifier over the bound was read");
        return;
    case Expected::Kind::Absent:
        fuzz::check(read && read->isEmpty(), "an identifier was read where there is none");
        return;
    case Expected::Kind::Found:
        break;
    }
    fuzz::check(read.has_value(), "an identifier could not be read");
    fuzz::check(read->startsWith(prefix), "service ID without its prefix");
    const QString text = read->sliced(prefix.size());
    const qsizetype expectedLength = std::max<qsizetype>(expected.bytes.size() - 1, 0);
    fuzz::check(text.size() == expectedLength, "identifier length differs from its bytes");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = quint8(expected.bytes[i]);
        const char16_t unit = text[i].unicode();
        if (byte < 0x80 || byte >= 0xA0)
            fuzz::check(unit == byte, "identifier byte decoded wrongly");
        else
            fuzz::check(unit >= 0x80, "code page byte decoded to ASCII");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // Byte 0: the block size of the in-memory scan; byte 1: the length of a marker taken
    // from the start of the file's bytes (0: none).
    const qsizetype blockSize = 1 + data[0] % 64;
    const QByteArrayView file(reinterpret_cast<const char *>(data) + 2, qsizetype(size) - 2);
    const qsizetype ownLength = std::min<qsizetype>(data[1] % 24, file.size());
    const QByteArray ownMarker = file.first(ownLength).toByteArray();

    const QString path = fuzz::scratchDir() + QStringLiteral("/document.pdf");
    fuzz::check(fuzz::writeFile(path, file), "cannot write the document");

    FakeDocumentFiles memory;
    memory.add(QStringLiteral("m.pdf"), file.toByteArray());
    const DocumentOpener open = memory.opener();

    // A marker from the input, searched from one byte on too, so it need not be at 0.
    const QByteArray shifted = ownMarker.mid(1);
    for (const QByteArrayView marker : {FileOpenMarker, DocumentIdMarker, ServiceIdMarker,
                                        QByteArrayView(ownMarker), QByteArrayView(shifted)}) {
        const qint64 expected = naiveFind(file, marker);
        fuzz::check(ScanFile(path, marker.toByteArray()) == expected, "ScanFile offset differs");
        fuzz::check(ScanDocument(open, QStringLiteral("m.pdf"), marker, blockSize) == expected,
                    "block-wise scan offset differs");
    }

    const bool tagged =
        naiveFind(file, FileOpenMarker) >= 0 && naiveFind(file, ServiceIdMarker) >= 0;
    fuzz::check(ExistsQVInfoTag(path) == tagged, "ExistsQVInfoTag differs");
    fuzz::check(HasQVInfoTag(open, QStringLiteral("m.pdf"), blockSize) == tagged,
                "block-wise tag test differs");

    const Expected docId = expectedValue(file, DocumentIdMarker);
    const Expected serviceId = expectedValue(file, ServiceIdMarker);
    checkIdentifier(GetFOProjectID(path), docId, QString());
    checkIdentifier(ReadFOProjectID(open, QStringLiteral("m.pdf"), blockSize), docId, QString());
    const std::optional<QString> service = GetFOServiceID(path);
    checkIdentifier(service, serviceId, QStringLiteral("QV"));
    checkIdentifier(ReadFOServiceID(open, QStringLiteral("m.pdf"), blockSize), serviceId,
                    QStringLiteral("QV"));
    fuzz::check(memory.openNow() == 0, "a document stayed open");

    // The composite split of what was read: the parts put back together give the whole.
    if (service && !service->isEmpty()) {
        QString serviceID;
        QString guid;
        fuzz::check(SplitCompositeServiceID(*service, serviceID, guid), "split failed");
        const QString joined =
            IsCompositeString(*service) ? serviceID + QLatin1Char('_') + guid : serviceID;
        fuzz::check(joined == *service, "composite split loses characters");
        fuzz::check(!serviceID.contains(QLatin1Char('_')), "service ID part holds \"_\"");
    }
    return 0;
}
