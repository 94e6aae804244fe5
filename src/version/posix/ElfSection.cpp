/*
 * Finds one named section in an ELF64 file or in an image in memory. Both entry points wrap their
 * source in a ReadAt that yields exactly the bytes asked for or nothing, and hand it to
 * findSection. That reads the 64-byte file header, then the section header table, then the
 * section-name string table, and last the matching section's bytes. Fields decodes integers in the
 * byte order the header names, from a buffer read earlier, and every offset and size taken from
 * the file passes fits against the file's size before it is read.
 */
#include "version/posix/ElfSection.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <functional>

namespace {

// Both the ELF64 file header and each ELF64 section header take 64 bytes.
constexpr quint64 HeaderSize = 64;
constexpr quint64 SectionHeaderSize = 64;
// A section of this type takes no bytes in the file, so it has nothing to read.
constexpr quint32 SectionTypeNoBits = 8;
constexpr quint16 ExtendedIndex = 0xFFFF; // SHN_XINDEX
// Bounds that no real program reaches; they keep a hostile file from making us
// allocate much.
constexpr quint64 MaxSections = 1u << 16;
// The section-name string table may be at most 1 MiB.
constexpr quint64 MaxNameTable = 1u << 20;

// Reads `size` bytes at `offset`, or nothing when they are not all there.
using ReadAt = std::function<std::optional<QByteArray>(quint64 offset, quint64 size)>;

// Compares the offset first and then the size against what remains, so offset + size is never
// computed and cannot wrap: with a total of 100, offset 90 and size 20 fail because 20 > 10.
bool fits(quint64 offset, quint64 size, quint64 total)
{
    return offset <= total && size <= total - offset;
}

class Fields
{
public:
    // Holds a reference, so the buffer must outlive the Fields built over it.
    Fields(const QByteArray &bytes, bool bigEndian)
        : m_bytes(bytes)
        , m_bigEndian(bigEndian)
    {}
    // Callers pass offsets inside the buffer they read themselves.
    quint16 u16(qsizetype at) const
    {
        const uchar *p = reinterpret_cast<const uchar *>(m_bytes.constData()) + at;
        return m_bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    }
    quint32 u32(qsizetype at) const
    {
        const uchar *p = reinterpret_cast<const uchar *>(m_bytes.constData()) + at;
        return m_bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }
    quint64 u64(qsizetype at) const
    {
        const uchar *p = reinterpret_cast<const uchar *>(m_bytes.constData()) + at;
        return m_bigEndian ? qFromBigEndian<quint64>(p) : qFromLittleEndian<quint64>(p);
    }

private:
    const QByteArray &m_bytes;
    bool m_bigEndian;
};

struct Section
{
    quint32 name;
    quint32 type;
    quint64 offset;
    quint64 size;
    quint32 link;
};

// Section header fields sit at 0 (name), 4 (type), 24 (offset), 32 (size) and 40 (link); since
// entrySize is at least 64, all of them lie inside the entry.
Section sectionAt(const Fields &table, quint64 index, quint64 entrySize)
{
    const qsizetype at = static_cast<qsizetype>(index * entrySize);
    return Section{table.u32(at), table.u32(at + 4), table.u64(at + 24), table.u64(at + 32),
                   table.u32(at + 40)};
}

std::optional<QByteArray> findSection(quint64 fileSize, const ReadAt &read, QByteArrayView wanted,
                                      qint64 maxSize)
{
    // A negative maxSize is rejected here, before it is compared as an unsigned value below.
    if (fileSize < HeaderSize || maxSize < 0)
        return std::nullopt;
    const std::optional<QByteArray> header = read(0, HeaderSize);
    if (!header || !header->startsWith("\x7F"
                                       "ELF"))
        return std::nullopt;
    const char elfClass = header->at(4);
    const char byteOrder = header->at(5);
    // Class 2 is 64-bit; byte order 1 is little-endian and 2 is big-endian.
    if (elfClass != 2 || (byteOrder != 1 && byteOrder != 2))
        return std::nullopt;
    const Fields h(*header, byteOrder == 2);
    // The table's offset is at 0x28, the entry size at 0x3A, the entry count at 0x3C and the name
    // table's index at 0x3E; an offset of 0 means the file has no table.
    const quint64 tableOffset = h.u64(0x28);
    const quint64 entrySize = h.u16(0x3A);
    quint64 count = h.u16(0x3C);
    quint64 namesIndex = h.u16(0x3E);
    if (tableOffset == 0 || entrySize < SectionHeaderSize ||
        !fits(tableOffset, entrySize, fileSize))
        return std::nullopt;

    // With many sections the real count and name-table index live in section 0.
    if (count == 0 || namesIndex == ExtendedIndex) {
        // Only section 0's header is read here, since the real count is not yet known.
        const std::optional<QByteArray> first = read(tableOffset, SectionHeaderSize);
        if (!first)
            return std::nullopt;
        const Section zero = sectionAt(Fields(*first, byteOrder == 2), 0, SectionHeaderSize);
        if (count == 0)
            count = zero.size;
        if (namesIndex == ExtendedIndex)
            namesIndex = zero.link;
    }
    // Bounding count first keeps count * entrySize from overflowing, since entrySize is a 16-bit
    // value.
    if (count == 0 || count > MaxSections || namesIndex >= count ||
        !fits(tableOffset, count * entrySize, fileSize))
        return std::nullopt;
    const std::optional<QByteArray> tableBytes = read(tableOffset, count * entrySize);
    if (!tableBytes)
        return std::nullopt;
    const Fields table(*tableBytes, byteOrder == 2);

    const Section names = sectionAt(table, namesIndex, entrySize);
    // The name table must have bytes in the file and stay under the cap.
    if (names.type == SectionTypeNoBits || names.size > MaxNameTable ||
        !fits(names.offset, names.size, fileSize))
        return std::nullopt;
    const std::optional<QByteArray> nameTable = read(names.offset, names.size);
    if (!nameTable)
        return std::nullopt;

    // Section 0 is skipped; the first section whose name matches decides the result, and a match
    // that fails the checks gives nullopt instead of searching on.
    for (quint64 i = 1; i < count; ++i) {
        const Section s = sectionAt(table, i, entrySize);
        if (s.name >= names.size)
            continue;
        const char *start = nameTable->constData() + s.name;
        // qstrnlen looks at most as far as the table's end; a length equal to room means no null
        // was found.
        const qsizetype room = nameTable->size() - static_cast<qsizetype>(s.name);
        const qsizetype length = qstrnlen(start, static_cast<size_t>(room));
        if (length == room || QByteArrayView(start, length) != wanted)
            continue; // unterminated or another name
        if (s.type == SectionTypeNoBits || s.size > static_cast<quint64>(maxSize) ||
            !fits(s.offset, s.size, fileSize))
            return std::nullopt;
        return read(s.offset, s.size);
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> FindElfSection(QByteArrayView image, QByteArrayView sectionName,
                                         qint64 maxSize)
{
    const quint64 size = static_cast<quint64>(image.size());
    // The lambda keeps the view, so the caller's bytes must outlive the call; each read copies its
    // slice into a new QByteArray.
    const ReadAt read = [image, size](quint64 offset, quint64 length) -> std::optional<QByteArray> {
        if (!fits(offset, length, size))
            return std::nullopt;
        return image.sliced(static_cast<qsizetype>(offset), static_cast<qsizetype>(length))
            .toByteArray();
    };
    return findSection(size, read, sectionName, maxSize);
}

std::optional<QByteArray> ReadElfSection(const QString &fileName, QByteArrayView sectionName,
                                         qint64 maxSize)
{
    // Opening a FIFO or a device could block or never end; only regular files.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file cannot hold an ELF header, so it is rejected early.
    const qint64 fileSize = file.size();
    if (fileSize <= 0)
        return std::nullopt;
    const quint64 size = static_cast<quint64>(fileSize);
    // Captures file by reference; findSection runs before file goes out of scope.
    const ReadAt read = [&file, size](quint64 offset, quint64 length) -> std::optional<QByteArray> {
        if (!fits(offset, length, size) || !file.seek(static_cast<qint64>(offset)))
            return std::nullopt;
        QByteArray bytes = file.read(static_cast<qint64>(length));
        if (static_cast<quint64>(bytes.size()) != length)
            return std::nullopt; // shrank while we read
        return bytes;
    };
    return findSection(size, read, sectionName, maxSize);
}
