/*
 * Reads values out of a version record held in a QByteArray by walking its nested, length-prefixed
 * blocks. Walker decodes one block header at a time, always bounded by the enclosing block's end,
 * and child scans a block's direct children for a key. queryValue starts at the root block at
 * offset 0 and descends one key per backslash-separated part of the path, then slices the value
 * bytes out of the record. queryString and fixedFileInfo both go through queryValue, then decode
 * those bytes as UTF-16LE text or as 32-bit words.
 */
#include "version/VersionResource.h"

#include <QStringList>
#include <QtEndian>

namespace {

// Three 16-bit fields: total length, value length and type.
constexpr qsizetype BlockHeaderSize = 6;
// Thirteen 32-bit words; fixedFileInfo reads word 0 and words 2 to 5.
constexpr qsizetype FixedInfoSize = 52;
constexpr quint32 FixedInfoSignature = 0xFEEF04BD;
// For this type the value length counts 16-bit units, so blockAt doubles it.
constexpr quint16 TextType = 1;

qsizetype align4(qsizetype offset)
{
    // Rounds up to the next multiple of 4: 13 gives 16, and 16 stays 16.
    return (offset + 3) & ~qsizetype(3);
}

// All offsets count from the start of the record; end is one past the block's last byte.
struct Block
{
    qsizetype end = 0;
    QString key;
    qsizetype valueStart = 0;
    qsizetype valueBytes = 0;
    qsizetype childrenStart = 0;
};

class Walker
{
public:
    explicit Walker(const QByteArray &record)
        : m_data(reinterpret_cast<const uchar *>(record.constData()))
        , m_size(record.size())
    {}

    // The block that starts at `offset` and must end by `limit`.
    std::optional<Block> blockAt(qsizetype offset, qsizetype limit) const
    {
        // Keeps the six header bytes inside both the limit and the data, so the three u16 reads
        // below stay in bounds; the test is written as offset > limit - 6 so that it never adds to
        // offset.
        if (offset < 0 || limit > m_size || offset > limit - BlockHeaderSize)
            return std::nullopt;
        const qsizetype length = u16(offset);
        const qsizetype valueLength = u16(offset + 2);
        const quint16 type = u16(offset + 4);
        // The length must cover at least the header and must not pass the parent's limit: a block
        // at 8 under a limit of 100 may be 6 to 92 bytes long.
        if (length < BlockHeaderSize || length > limit - offset)
            return std::nullopt;
        Block block;
        block.end = offset + length;
        qsizetype at = offset + BlockHeaderSize;
        // The key is read one 16-bit unit at a time up to its null, and each unit must lie inside
        // the block.
        for (;; at += 2) {
            if (at + 2 > block.end)
                return std::nullopt; // key without its null
            const char16_t unit = u16(at);
            if (unit == 0)
                break;
            block.key += QChar(unit);
        }
        // The value starts at the first 4-aligned offset past the key's null: a key whose null
        // sits at 10 and 11 gives align4(12) = 12.
        block.valueStart = align4(at + 2);
        // A text value of length 5 takes 10 bytes.
        block.valueBytes = type == TextType ? valueLength * 2 : valueLength;
        // Alignment can push valueStart past a block that ends right after its key; only a
        // zero-length value is accepted then.
        if (block.valueStart + block.valueBytes > block.end) {
            if (block.valueBytes > 0)
                return std::nullopt;
            // Pinning the start to end keeps the later slice of 0 bytes inside the record.
            block.valueStart = block.end; // an empty value right at the end
        }
        // This may lie past end, and then child finds no children.
        block.childrenStart = align4(block.valueStart + block.valueBytes);
        return block;
    }

    // Returns the first direct child whose key matches, ignoring case; a malformed sibling ends
    // the search with nullopt instead of being skipped.
    std::optional<Block> child(const Block &parent, const QString &key) const
    {
        for (qsizetype at = parent.childrenStart; at + BlockHeaderSize <= parent.end;) {
            const std::optional<Block> next = blockAt(at, parent.end);
            if (!next)
                return std::nullopt;
            if (next->key.compare(key, Qt::CaseInsensitive) == 0)
                return next;
            at = align4(next->end); // blocks are at least a header long: always moves on
        }
        return std::nullopt;
    }

private:
    // No bounds check here; every caller has already checked the offset against the data.
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(m_data + at); }

    // Points into the record's buffer, so a Walker must not outlive the QByteArray it was built
    // from.
    const uchar *m_data;
    qsizetype m_size;
};

} // namespace

VersionResource::VersionResource(QByteArray record)
    : m_record(std::move(record))
{}

std::optional<QByteArray> VersionResource::queryValue(const QString &subBlock) const
{
    const Walker walker(m_record);
    // The whole record is the root's limit; any bytes after the root block are ignored.
    std::optional<Block> block = walker.blockAt(0, m_record.size());
    if (!block)
        return std::nullopt;
    // Empty parts are dropped, so "\" gives no keys and the root's own value, and
    // "\VarFileInfo\Translation" gives two keys.
    const QStringList path = subBlock.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString &key : path) {
        block = walker.child(*block, key);
        if (!block)
            return std::nullopt;
    }
    // blockAt has checked that this range lies inside the record.
    return m_record.sliced(block->valueStart, block->valueBytes);
}

std::optional<QString> VersionResource::queryString(const QString &subBlock) const
{
    const std::optional<QByteArray> value = queryValue(subBlock);
    if (!value)
        return std::nullopt;
    QString text;
    const auto *p = reinterpret_cast<const uchar *>(value->constData());
    // Only whole 16-bit units are read: an odd last byte is dropped, and a value without a null is
    // taken whole.
    for (qsizetype at = 0; at + 2 <= value->size(); at += 2) {
        const char16_t unit = qFromLittleEndian<quint16>(p + at);
        if (unit == 0)
            break;
        text += QChar(unit);
    }
    return text;
}

std::optional<FixedFileInfo> VersionResource::fixedFileInfo() const
{
    // The root's value is the fixed-information block.
    const std::optional<QByteArray> value = queryValue(QStringLiteral("\\"));
    if (!value || value->size() < FixedInfoSize)
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(value->constData());
    const auto word = [p](int index) { return qFromLittleEndian<quint32>(p + 4 * index); };
    // Word 0 must carry the signature, or the block is treated as malformed.
    if (word(0) != FixedInfoSignature)
        return std::nullopt;
    const auto split = [](quint32 high, quint32 low) {
        return std::array<quint16, 4>{quint16(high >> 16), quint16(high & 0xFFFF),
                                      quint16(low >> 16), quint16(low & 0xFFFF)};
    };
    // Words 2 and 3 hold the file version and words 4 and 5 the product version, high word first:
    // 0x00010002 and 0x00030004 give {1, 2, 3, 4}.
    return FixedFileInfo{split(word(2), word(3)), split(word(4), word(5))};
}
