/*
 * Checks the search for the first offset of a byte marker in a file read in blocks. ScanDocument
 * is compared with fixed offsets at two block sizes and with QByteArray::indexOf on random texts,
 * so a marker split anywhere between blocks must still be found. FakeDocumentFiles serves files
 * from memory through an opener and counts bytes read and handles still open, letting the tests
 * check read failures, cancellation and closing; ScanFile runs on real files.
 */
#include "docscan/MarkerScanner.h"

#include "fakes/FakeDocumentFiles.h"
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// It starts and ends with '/', so a partial match that fails can itself begin the real one.
const QByteArray Marker = "/FOPN_foweb/";

// EXPECT rather than ASSERT, so the path is returned even when the write fails.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

QByteArray filler(qsizetype size)
{
    return QByteArray(size, 'x');
}

// Both functions take the block size, so each case places bytes relative to a block boundary and
// predicts the offset from the same size; -1 is not found.
struct OffsetCase
{
    const char *name;
    QByteArray (*bytes)(qsizetype block);
    qint64 (*expected)(qsizetype block);
};

// Cases relative to the block size, each run at 1024 and at the real block size: the result
// must not depend on where the blocks break.
const OffsetCase OffsetCases[] = {
    {"marker at offset 0", [](qsizetype) { return Marker + "tail"; },
     [](qsizetype) { return qint64(0); }},
    {"first byte, then the whole marker", [](qsizetype) { return "/" + Marker; },
     [](qsizetype) { return qint64(1); }},
    {"first two bytes, then the whole marker", [](qsizetype) { return "/F" + Marker; },
     [](qsizetype) { return qint64(2); }},
    {"failed match across the block boundary hides nothing",
     [](qsizetype b) { return filler(b - 3) + "/FO/FOPN_foweb/"; },
     [](qsizetype b) { return qint64(b); }},
    {"straddles the first boundary", [](qsizetype b) { return filler(b - 4) + Marker + "x"; },
     [](qsizetype b) { return qint64(b - 4); }},
    {"first byte of the second block", [](qsizetype b) { return filler(b) + Marker; },
     [](qsizetype b) { return qint64(b); }},
    {"last byte of the first block begins it", [](qsizetype b) { return filler(b - 1) + Marker; },
     [](qsizetype b) { return qint64(b - 1); }},
    {"ends a file of exactly one block",
     [](qsizetype b) { return filler(b - Marker.size()) + Marker; },
     [](qsizetype b) { return qint64(b - Marker.size()); }},
    {"ends a file of exactly two blocks",
     [](qsizetype b) { return filler(2 * b - Marker.size()) + Marker; },
     [](qsizetype b) { return qint64(2 * b - Marker.size()); }},
    {"one block lacking the marker's last byte",
     [](qsizetype b) { return filler(b - Marker.size() + 1) + Marker.chopped(1); },
     [](qsizetype) { return qint64(-1); }},
    {"two blocks lacking the marker's last byte",
     [](qsizetype b) { return filler(2 * b - Marker.size() + 1) + Marker.chopped(1); },
     [](qsizetype) { return qint64(-1); }},
    {"ends in the middle of the marker", [](qsizetype b) { return filler(b + 5) + "/FOPN_"; },
     [](qsizetype) { return qint64(-1); }},
    {"twice: the first counts",
     [](qsizetype b) { return filler(10) + Marker + filler(b) + Marker; },
     [](qsizetype) { return qint64(10); }},
    {"lower case is another marker", [](qsizetype) { return QByteArray("xx/fopn_foweb/xx"); },
     [](qsizetype) { return qint64(-1); }},
    {"empty file", [](qsizetype) { return QByteArray(); }, [](qsizetype) { return qint64(-1); }},
};

// Example at block 1024: the failed-match case writes 1021 x's, then /FO at 1021 to 1023, which
// fails at the next '/'; the marker starting at 1024 must still be found.
TEST(MarkerScanner, OffsetsAtBothBlockSizes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const qsizetype block : {qsizetype(1024), ScanBlockSize}) {
        for (const OffsetCase &c : OffsetCases) {
            const QString path = writeFile(dir, QStringLiteral("case.pdf"), c.bytes(block));
            EXPECT_EQ(ScanDocument(OpenDocumentFile, path, Marker, block), c.expected(block))
                << c.name << " at block size " << block;
            // ScanFile takes no block size, so it is checked only at ScanBlockSize.
            if (block == ScanBlockSize) {
                EXPECT_EQ(ScanFile(path, Marker), c.expected(block)) << c.name;
            }
        }
    }
}

// Against the plain indexOf, on random texts over tiny alphabets with self-overlapping markers:
// short blocks break the text everywhere, longer ones run the vector skip loops and their tails.
TEST(MarkerScanner, AgreesWithIndexOf)
{
    const QByteArray markers[] = {"aab", "abab", "aaaa",  "abaab",
                                  "ba",  "a",    "/F/FO", "/FOPN_foweb/"};
    const char alphabets[][6] = {"ab", "ab/FO", "/FOPN"};
    const qsizetype blocks[] = {1, 2, 3, 5, 7, 9, 16, 31, 32, 33, 47, 64, 100, ScanBlockSize};
    // A fixed seed gives the same texts on each run, so a failure repeats.
    QRandomGenerator random(20261212);
    FakeDocumentFiles files;
    // Markers such as aab and abab overlap themselves, so a search that simply restarts after the
    // failed byte would miss matches; blocks of 1 and 2 bytes split each marker at every place.
    for (int round = 0; round < 400; ++round) {
        const char *alphabet = alphabets[round % 3];
        const int letters = int(std::strlen(alphabet));
        QByteArray text;
        // Three rounds in four use texts under 80 bytes, every fourth up to 399, so the larger
        // blocks also span several blocks.
        const int length = int(random.bounded(0, round % 4 ? 80 : 400));
        for (int i = 0; i < length; ++i)
            text.append(alphabet[random.bounded(0, letters)]);
        if (round % 5 == 0 && length > 0) // now and then a whole marker somewhere
            text.insert(random.bounded(0, length), markers[round % std::size(markers)]);
        files.add(QStringLiteral("t"), text);
        for (const QByteArray &marker : markers) {
            for (const qsizetype block : blocks) {
                ASSERT_EQ(ScanDocument(files.opener(), QStringLiteral("t"), marker, block),
                          text.indexOf(marker))
                    << text.constData() << " / " << marker.constData() << " / " << block;
            }
        }
    }
    // Every ScanDocument call must have closed what it opened.
    EXPECT_EQ(files.openNow(), 0);
}

TEST(MarkerScanner, FilesThatCannotBeReadYieldMinusOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The tests run as root, for whom file permissions do not forbid reading; a folder and a FIFO
    // stand in for unreadable files on POSIX, a file another holds open without sharing on
    // Windows.
    const QString held = dir.filePath(QStringLiteral("x.pdf"));
#ifdef _WIN32
    writeFile(dir, QStringLiteral("x.pdf"), Marker);
    const HANDLE hold = ::CreateFileW(reinterpret_cast<const wchar_t *>(held.utf16()), GENERIC_READ,
                                      0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    const auto release = qScopeGuard([hold] { ::CloseHandle(hold); });
#else
    // No writer ever opens this FIFO, so ScanFile must answer -1 for it without hanging.
    ASSERT_EQ(::mkfifo(QFile::encodeName(held).constData(), 0600), 0);
#endif
    const QString removed = writeFile(dir, QStringLiteral("gone.pdf"), Marker);
    ASSERT_TRUE(QFile::remove(removed));

    for (const QString &path :
         {dir.filePath(QStringLiteral("missing.pdf")), dir.path(), held, removed, QString()}) {
        EXPECT_EQ(ScanFile(path, Marker), -1) << path.toStdString();
    }
}

TEST(MarkerScanner, ReadErrorPartWayFailsTheScanAndCloses)
{
    FakeDocumentFiles files;
    files.add(QStringLiteral("doc"), filler(5000) + Marker);
    // With 1024-byte blocks the marker at 5000 lies past the failing offset, so the scan fails
    // before reaching it and must still close the file.
    files.failReadAt(3000);
    EXPECT_EQ(ScanDocument(files.opener(), QStringLiteral("doc"), Marker, 1024), ScanFailed);
    EXPECT_EQ(files.openNow(), 0);

    // A marker found before the failing part is found: the scan stops reading at the marker.
    FakeDocumentFiles early;
    early.add(QStringLiteral("doc"), filler(100) + Marker + filler(5000));
    early.failReadAt(2048);
    // The marker at 100 ends inside the first 1024-byte block, so the scan returns after one block
    // and never reaches the failing read at 2048.
    EXPECT_EQ(ScanDocument(early.opener(), QStringLiteral("doc"), Marker, 1024), 100);
    EXPECT_EQ(early.bytesRead(), 1024);
    EXPECT_EQ(early.openNow(), 0);
}

// A missing file, a file that cannot be read and an absent marker are three answers.
TEST(MarkerScanner, FailureIsToldApartFromAbsence)
{
    FakeDocumentFiles files;
    files.add(QStringLiteral("doc"), filler(3000));
    // Absence gives MarkerAbsent, while a missing file and a read that fails at offset 0 both give
    // ScanFailed.
    EXPECT_EQ(ScanDocument(files.opener(), QStringLiteral("doc"), Marker, 1024), MarkerAbsent);
    EXPECT_EQ(ScanDocument(files.opener(), QStringLiteral("missing"), Marker, 1024), ScanFailed);
    files.failReadAt(0);
    EXPECT_EQ(ScanDocument(files.opener(), QStringLiteral("doc"), Marker, 1024), ScanFailed);
}

TEST(MarkerScanner, CancelIsPolledBeforeEveryBlock)
{
    FakeDocumentFiles files;
    files.add(QStringLiteral("doc"), filler(10 * 1024) + Marker);
    std::atomic<bool> cancel{true};
    EXPECT_EQ(ScanDocument(files.opener(), QStringLiteral("doc"), Marker, 1024, &cancel),
              ScanFailed);
    // A cancel flag set beforehand stops the scan before any byte is read; once cleared, the same
    // scan finds the marker at 10240.
    EXPECT_EQ(files.bytesRead(), 0);
    cancel = false;
    EXPECT_EQ(ScanDocument(files.opener(), QStringLiteral("doc"), Marker, 1024, &cancel),
              10 * 1024);
    EXPECT_EQ(files.openNow(), 0);
}

TEST(MarkerScanner, EmptyMarkerIsNeverFound)
{
    FakeDocumentFiles files;
    files.add(QStringLiteral("doc"), "abc");
    // QByteArray::indexOf would give 0 for an empty marker; the scan gives -1.
    EXPECT_EQ(ScanDocument(files.opener(), QStringLiteral("doc"), "", 1024), -1);
}

// A file of zeros with the marker at its end, made up as it is read: big files cost no disk.
class ZerosThenMarker : public DocumentFile
{
public:
    explicit ZerosThenMarker(qint64 markerAt)
        : m_markerAt(markerAt)
    {}
    // Hands out zeros up to markerAt, then the marker's bytes, then 0 for end of file. Example:
    // markerAt 10, a 12-byte marker, m_pos 8 and maxSize 4 give end 22, count 4 and zeros
    // qBound(0, 2, 4) = 2, so two zeros, then Marker[0] and Marker[1].
    qint64 read(char *data, qint64 maxSize) override
    {
        const qint64 end = m_markerAt + Marker.size();
        const qint64 count = qMin(maxSize, end - m_pos);
        const qint64 zeros = qBound(qint64(0), m_markerAt - m_pos, count);
        std::memset(data, 0, size_t(zeros));
        for (qint64 i = zeros; i < count; ++i)
            data[i] = Marker[m_pos + i - m_markerAt];
        m_pos += count;
        return count;
    }
    // Seeking always fails, so the scan has to read straight through from the start.
    bool seek(qint64) override { return false; }

private:
    qint64 m_markerAt;
    // Bytes handed out so far; it never passes the marker's end.
    qint64 m_pos = 0;
};

// Offsets past 2 GiB do not fit ScanFile's 32-bit result; the 64-bit scan, which the identifier
// read uses, gives them.
TEST(MarkerScanner, OffsetPastTwoGiB)
{
    // 2^31 + 7 = 2147483655, past the largest 32-bit signed value 2147483647, so a truncated
    // result would show.
    const qint64 at = (qint64(1) << 31) + 7;
    // Each open returns a fresh generator at offset 0, so about 2 GiB of zeros are made up during
    // the read, not stored.
    const DocumentOpener open = [at](const QString &) {
        return std::make_unique<ZerosThenMarker>(at);
    };
    EXPECT_EQ(ScanDocument(open, QStringLiteral("big"), Marker), at);
}

} // namespace
