/*
 * Builds minimal ELF64 images in memory and tests FindElfSection on them. ElfImage writes the
 * header and section table in either byte order and keeps put16/put32/put64 public, so a test can
 * patch any field after construction. The direct tests cover lookup by exact name, empty sections,
 * the size limit and extended section numbering. The DamagedElf suite breaks one field or the
 * length per case and expects nothing to be found.
 */
#include "version/posix/ElfSection.h"

#include <QList>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

namespace {

// One section to place in the image; the type defaults to 1 unless a test sets it.
struct TestSection
{
    QByteArray name;
    QByteArray data;
    quint32 type = 1; // PROGBITS
};

// A minimal ELF64 image: header, the sections' bytes, the name table, then the
// section table (null section, the given ones, the name table last).
class ElfImage
{
public:
    // The count adds two sections to the ones given: the null section at index 0 and the name
    // table at the end, which e_shstrndx points to. For TwoSections that makes 4, with the record
    // at index 2.
    explicit ElfImage(const QList<TestSection> &sections, bool bigEndian = false)
        : m_bigEndian(bigEndian)
        , m_count(sections.size() + 2)
    {
        // The 64-byte ELF64 header starts zeroed, so any field not written below reads as 0.
        bytes = QByteArray(64, '\0');
        // Writes the magic and class 2 (64-bit), then the data byte (1 little-endian, 2
        // big-endian), then version 1.
        bytes.replace(0, 7,
                      QByteArray("\x7F"
                                 "ELF\x02",
                                 5) +
                          QByteArray(1, bigEndian ? '\x02' : '\x01') + QByteArray(1, '\x01'));
        // The name table starts with a null byte, so offset 0 gives the null section's empty name.
        QByteArray names(1, '\0');
        QList<std::array<quint64, 4>> headers{{0, 0, 0, 0}}; // name, type, offset, size
        for (const TestSection &s : sections) {
            headers.append(
                {quint64(names.size()), s.type, quint64(bytes.size()), quint64(s.data.size())});
            names += s.name + '\0';
            bytes += s.data;
        }
        // Type 3 marks the name table. Its name offset is taken before ".shstrtab" is appended,
        // and its size is patched afterwards because the table holds its own name.
        headers.append({quint64(names.size()), 3, quint64(bytes.size()), 0});
        names += QByteArray(".shstrtab") + '\0';
        headers.last()[3] = quint64(names.size());
        bytes += names;
        // Pads the image to a multiple of 8 before the section table. For TwoSections: 64 header
        // bytes, 3 + 6 data bytes, and 34 bytes of names end at offset 107, so the table starts at
        // 112 and the image is 112 + 4 × 64 = 368 bytes.
        while (bytes.size() % 8)
            bytes += '\0';
        m_tableOffset = bytes.size();
        bytes += QByteArray(64 * m_count, '\0');
        // Header fields at their ELF64 offsets: e_shoff 0x28, e_shentsize 0x3A, e_shnum 0x3C,
        // e_shstrndx 0x3E.
        put64(0x28, quint64(m_tableOffset));
        put16(0x3A, 64);
        put16(0x3C, quint16(m_count));
        put16(0x3E, quint16(m_count - 1));
        for (qsizetype i = 0; i < m_count; ++i) {
            // Section header fields: sh_name at +0, sh_type at +4, sh_offset at +24, sh_size at
            // +32; sh_link at +40 is written only by the extended-numbering test.
            put32(section(i) + 0, quint32(headers[i][0]));
            put32(section(i) + 4, quint32(headers[i][1]));
            put64(section(i) + 24, headers[i][2]);
            put64(section(i) + 32, headers[i][3]);
        }
    }

    // File offset of section header `index`, for patching its fields.
    qsizetype section(qsizetype index) const { return m_tableOffset + 64 * index; }
    qsizetype count() const { return m_count; }

    void put16(qsizetype at, quint16 v) { put(at, v); }
    void put32(qsizetype at, quint32 v) { put(at, v); }
    void put64(qsizetype at, quint64 v) { put(at, v); }

    QByteArray bytes;

private:
    // Writes in the image's own byte order, so a patched field is read back as the value given in
    // either order.
    template<typename T>
    void put(qsizetype at, T v)
    {
        if (m_bigEndian)
            qToBigEndian(v, bytes.data() + at);
        else
            qToLittleEndian(v, bytes.data() + at);
    }

    bool m_bigEndian;
    qsizetype m_count;
    qsizetype m_tableOffset = 0;
};

const QByteArray Name = ".kelvaro_version";
// With the null section first, ".text" is index 1 and the record is index 2, which `Target` relies
// on.
const QList<TestSection> TwoSections{{".text", "\x90\x90\xC3"}, {Name, "RECORD"}};

// The record and ".text" must be found in both byte orders, while a prefix of the name and a
// longer name must not match.
TEST(FindElfSection, FindsTheNamedSectionInEitherByteOrder)
{
    for (const bool bigEndian : {false, true}) {
        const ElfImage image(TwoSections, bigEndian);
        EXPECT_EQ(FindElfSection(image.bytes, Name, 1024), QByteArray("RECORD")) << bigEndian;
        EXPECT_EQ(FindElfSection(image.bytes, ".text", 1024), QByteArray("\x90\x90\xC3"));
        EXPECT_EQ(FindElfSection(image.bytes, ".kelvaro", 1024), std::nullopt);
        EXPECT_EQ(FindElfSection(image.bytes, ".kelvaro_version2", 1024), std::nullopt);
    }
}

TEST(FindElfSection, EmptySectionIsFoundAndEmpty)
{
    const ElfImage image({{Name, QByteArray()}});
    EXPECT_EQ(FindElfSection(image.bytes, Name, 1024), QByteArray());
}

// The limit is inclusive: a 100-byte section is refused under a limit of 99 and returned under a
// limit of 100.
TEST(FindElfSection, SectionLargerThanTheLimitIsRefused)
{
    const ElfImage image({{Name, QByteArray(100, 'x')}});
    EXPECT_EQ(FindElfSection(image.bytes, Name, 99), std::nullopt);
    EXPECT_EQ(FindElfSection(image.bytes, Name, 100), QByteArray(100, 'x'));
}

TEST(FindElfSection, ExtendedSectionNumbering)
{
    // e_shnum 0: the count is in section 0's size; e_shstrndx 0xFFFF: the index is
    // in section 0's link.
    ElfImage image(TwoSections);
    image.put16(0x3C, 0);
    // Section 0's size carries the real count, 4 for TwoSections.
    image.put64(image.section(0) + 32, quint64(image.count()));
    image.put16(0x3E, 0xFFFF);
    // Section 0's link carries the name table's index, 3.
    image.put32(image.section(0) + 40, quint32(image.count() - 1));
    EXPECT_EQ(FindElfSection(image.bytes, Name, 1024), QByteArray("RECORD"));
}

struct Damage
{
    const char *what;
    std::function<void(ElfImage &)> apply;
};

// Lets gtest print a case by its description rather than as raw bytes.
void PrintTo(const Damage &d, std::ostream *os)
{
    *os << d.what;
}

class DamagedElf : public ::testing::TestWithParam<Damage>
{};

TEST_P(DamagedElf, GivesNothingAndStaysInBounds)
{
    ElfImage image(TwoSections);
    GetParam().apply(image);
    // A copy of exactly the image's size, so reading past it would be caught by
    // the sanitizers' builds.
    const QByteArray exact(image.bytes.constData(), image.bytes.size());
    EXPECT_EQ(FindElfSection(exact, Name, 1 << 20), std::nullopt) << GetParam().what;
}

// Adding a small offset or size to this value overflows 64 bits, which the wrap cases rely on.
constexpr quint64 Huge = ~quint64(0) - 7;
const qsizetype Target = 2; // the record's section index

// Each case damages one thing: a header byte, a table field, a name table or record field (type 8
// gives a section no file bytes), or the image length. "cut before the table" leaves the section
// table one byte short. "section past the end" starts the record 2 bytes before the end, so its 6
// bytes overrun.
INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedElf,
    ::testing::Values(
        Damage{"magic", [](ElfImage &e) { e.bytes[1] = 'X'; }},
        Damage{"32-bit class", [](ElfImage &e) { e.bytes[4] = 1; }},
        Damage{"byte order", [](ElfImage &e) { e.bytes[5] = 3; }},
        Damage{"no section table", [](ElfImage &e) { e.put64(0x28, 0); }},
        Damage{"table past the end", [](ElfImage &e) { e.put64(0x28, quint64(e.bytes.size())); }},
        Damage{"table offset wraps", [](ElfImage &e) { e.put64(0x28, Huge); }},
        Damage{"entry size too small", [](ElfImage &e) { e.put16(0x3A, 40); }},
        Damage{"entry size too large", [](ElfImage &e) { e.put16(0x3A, 0xFFFF); }},
        Damage{"too many sections", [](ElfImage &e) { e.put16(0x3C, 0xFFFE); }},
        Damage{"extended count wraps",
               [](ElfImage &e) {
                   e.put16(0x3C, 0);
                   // The extended count is read from section 0's size once e_shnum is 0.
                   e.put64(e.section(0) + 32, Huge);
               }},
        Damage{"name table index out of range",
               [](ElfImage &e) { e.put16(0x3E, quint16(e.count())); }},
        Damage{
            "name table past the end",
            [](ElfImage &e) { e.put64(e.section(e.count() - 1) + 24, quint64(e.bytes.size())); }},
        Damage{"name table size wraps",
               [](ElfImage &e) { e.put64(e.section(e.count() - 1) + 32, Huge); }},
        Damage{"name table without bytes",
               [](ElfImage &e) { e.put32(e.section(e.count() - 1) + 4, 8); }},
        Damage{"name offset past the table",
               [](ElfImage &e) { e.put32(e.section(Target) + 0, 0x7FFFFFFF); }},
        Damage{"unterminated name",
               [](ElfImage &e) {
                   // Names: "\0.text\0.kelvaro_version\0...": the table now ends right
                   // before the record name's null.
                   e.put64(e.section(e.count() - 1) + 32, 1 + 6 + quint64(Name.size()));
               }},
        Damage{"section past the end",
               [](ElfImage &e) { e.put64(e.section(Target) + 24, quint64(e.bytes.size() - 2)); }},
        Damage{"section offset wraps", [](ElfImage &e) { e.put64(e.section(Target) + 24, Huge); }},
        Damage{"section size wraps", [](ElfImage &e) { e.put64(e.section(Target) + 32, Huge); }},
        Damage{"section without bytes", [](ElfImage &e) { e.put32(e.section(Target) + 4, 8); }},
        Damage{"cut before the table", [](ElfImage &e) { e.bytes.chop(1); }},
        Damage{"header only", [](ElfImage &e) { e.bytes.truncate(64); }},
        Damage{"short header", [](ElfImage &e) { e.bytes.truncate(63); }}));

} // namespace
