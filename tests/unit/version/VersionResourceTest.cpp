/*
 * Tests the version-record chain: ParseVersionRecordSource reads a JSON source,
 * EncodeVersionRecord turns it into binary record bytes, and VersionResource reads fixed
 * information, raw values and strings from those bytes by backslash-separated paths. The same
 * source also feeds VersionRecordToResourceScript, whose text output is checked. Damage tests give
 * VersionResource broken or cut bytes, and one test tries every cut and many single-byte changes
 * of the program's own record.
 */
#include "version/VersionResource.h"
#include "version/VersionRecordSource.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Parses and then encodes. On either failure it records a test failure with the error text and
// returns an empty array, which later reads treat as an empty record.
QByteArray encode(const QByteArray &json)
{
    QString error;
    const std::optional<VersionRecordSource> source = ParseVersionRecordSource(json, &error);
    EXPECT_TRUE(source.has_value()) << error.toStdString();
    if (!source)
        return {};
    const std::optional<QByteArray> record = EncodeVersionRecord(*source, &error);
    EXPECT_TRUE(record.has_value()) << error.toStdString();
    return record.value_or(QByteArray());
}

// Reads the program's own record source from the configured path. A failed open is reported, and
// readAll then gives an empty array.
QByteArray programSource()
{
    QFile file(QStringLiteral(PROGRAM_RECORD_SOURCE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

// 65535 is the largest version part the parser accepts. The code page and table key are partly
// lower-case hex, one value is empty, and others hold non-ASCII text and a newline.
const QByteArray TwoTables = R"({
    "fileVersion": "1.65535.3.4", "productVersion": "5.6.7.8",
    "translations": [ { "language": "0406", "codePage": "04e4" },
                      { "language": "0409", "codePage": "04B0" } ],
    "stringTables": {
        "040604e4": { "ProductName": "Dansk", "Empty": "" },
        "040904B0": { "ProductName": "English ÆØÅ €", "Comments": "two\nlines" }
    }
})";

// The lower-case "04e4" from the source is found under the upper-case key 040604E4. The
// translation array holds each source entry as little-endian language then code page, in source
// order.
TEST(VersionResource, ReadsBackWhatWasEncoded)
{
    const VersionResource resource(encode(TwoTables));
    const std::optional<FixedFileInfo> fixed = resource.fixedFileInfo();
    ASSERT_TRUE(fixed.has_value());
    EXPECT_EQ(fixed->fileVersion, (std::array<quint16, 4>{1, 65535, 3, 4}));
    EXPECT_EQ(fixed->productVersion, (std::array<quint16, 4>{5, 6, 7, 8}));

    EXPECT_EQ(resource.queryValue(QStringLiteral("\\VarFileInfo\\Translation")),
              QByteArray("\x06\x04\xE4\x04\x09\x04\xB0\x04", 8));
    EXPECT_EQ(resource.queryString(QStringLiteral("\\StringFileInfo\\040604E4\\ProductName")),
              QStringLiteral("Dansk"));
    EXPECT_EQ(resource.queryString(QStringLiteral("\\StringFileInfo\\040904B0\\ProductName")),
              QStringLiteral("English ÆØÅ €"));
    EXPECT_EQ(resource.queryString(QStringLiteral("\\StringFileInfo\\040904B0\\Comments")),
              QStringLiteral("two\nlines"));
    // An empty value is found with an empty string, not reported as missing.
    EXPECT_EQ(resource.queryString(QStringLiteral("\\StringFileInfo\\040604E4\\Empty")), QString());
}

// Block keys and value names match regardless of case, including the hex digits of the table key.
TEST(VersionResource, KeysMatchWithoutRegardToCase)
{
    const VersionResource resource(encode(programSource()));
    for (const QString &path : {QStringLiteral("\\StringFileInfo\\040904E4\\LegalTradeMarks"),
                                QStringLiteral("\\STRINGFILEINFO\\040904e4\\legaltrademarks"),
                                QStringLiteral("\\stringfileinfo\\040904E4\\LEGALTRADEMARKS")}) {
        const std::optional<QString> value = resource.queryString(path);
        ASSERT_TRUE(value.has_value()) << path.toStdString();
        EXPECT_FALSE(value->isEmpty());
    }
}

// A name must match in full, and a path that goes below a value finds nothing.
TEST(VersionResource, MissingBlocksAreNotFound)
{
    const VersionResource resource(encode(TwoTables));
    for (const char *path : {
             "\\StringFileInfo\\040904E4\\ProductName",  // no such table
             "\\StringFileInfo\\040604E4\\Comments",     // no such name in this table
             "\\StringFileInfo\\040604E4\\ProductNam",   // a prefix is not a match
             "\\StringFileInfo\\040604E4\\ProductNameX", // nor a longer name
             "\\VarFileInfo\\Translation\\More",
             "\\Nothing",
         }) {
        EXPECT_EQ(resource.queryValue(QString::fromLatin1(path)), std::nullopt) << path;
    }
}

// With no translations there is no Translation value, and with no tables there is no
// StringFileInfo block at all.
TEST(VersionResource, NoTranslationArrayWhenTheSourceHasNone)
{
    const VersionResource resource(encode(R"({"fileVersion": "1.0.0.0",
        "productVersion": "1.0.0.0", "stringTables": {}})"));
    EXPECT_TRUE(resource.fixedFileInfo().has_value());
    EXPECT_EQ(resource.queryValue(QStringLiteral("\\VarFileInfo\\Translation")), std::nullopt);
    EXPECT_EQ(resource.queryValue(QStringLiteral("\\StringFileInfo")), std::nullopt);
}

TEST(VersionResource, DamagedRecordsFindNothing)
{
    const QByteArray good = encode(TwoTables);
    // Writes a little-endian 16-bit field; offset 0 is the root block's length and offset 2 its
    // value length.
    const auto u16At = [](QByteArray &b, qsizetype at, quint16 v) {
        qToLittleEndian(v, b.data() + at);
    };
    const struct
    {
        const char *what;
        std::function<void(QByteArray &)> apply;
        // Whether the damage also hides the strings. Only the signature case leaves them readable
        // while the fixed information is lost.
        bool stringsGone = true;
    } cases[] = {
        {"empty", [](QByteArray &b) { b.clear(); }},
        {"five bytes", [](QByteArray &b) { b.truncate(5); }},
        {"root length zero", [&](QByteArray &b) { u16At(b, 0, 0); }},
        {"root length past the end", [&](QByteArray &b) { u16At(b, 0, quint16(b.size() + 4)); }},
        {"root key without null", [](QByteArray &b) { b.fill('A'); }},
        {"fixed block too long", [&](QByteArray &b) { u16At(b, 2, 0xFFFF); }},
        {"wrong signature", [](QByteArray &b) { b[40] = 0; }, false},
    };
    for (const auto &c : cases) {
        QByteArray bytes = good;
        c.apply(bytes);
        // Copied into an array of exactly this size, so no read can fall into spare capacity.
        const QByteArray exact(bytes.constData(), bytes.size());
        const VersionResource resource(exact);
        EXPECT_EQ(resource.fixedFileInfo(), std::nullopt) << c.what;
        EXPECT_EQ(resource.queryValue(QStringLiteral("\\StringFileInfo\\040904B0\\ProductName"))
                      .has_value(),
                  !c.stringsGone)
            << c.what;
    }
}

// Every cut and every single-byte change of a real record is read without leaving
// the bytes given (the sanitizer builds watch the reads), and reads as sense allows: a
// cut record is shorter than its root block says, so nothing in it is found; a change
// behind the fixed-information block leaves that block as it was.
TEST(VersionResource, SurvivesEveryCutAndByteChange)
{
    const QByteArray good = encode(programSource());
    const VersionResource whole(good);
    const std::optional<FixedFileInfo> goodFixed = whole.fixedFileInfo();
    ASSERT_TRUE(goodFixed.has_value());
    const QString releaseDate = QStringLiteral("\\StringFileInfo\\040904E4\\ReleaseDate");
    ASSERT_TRUE(whole.queryString(releaseDate).has_value());
    // The fixed block is located by its signature bytes.
    const qsizetype signatureAt = good.indexOf(QByteArray("\xBD\x04\xEF\xFE", 4));
    ASSERT_GT(signatureAt, 0);
    // The fixed block is taken to end 52 bytes after its signature starts; any change from there
    // on must leave the versions as they were.
    const qsizetype fixedEnd = signatureAt + 52;
    // The root block spans the whole record: every cut leaves it short.
    ASSERT_EQ(qFromLittleEndian<quint16>(good.constData()), good.size());

    struct Read
    {
        std::optional<FixedFileInfo> fixed;
        std::optional<QByteArray> translation;
        std::optional<QString> releaseDate;
        // A name absent from the record must never turn up, whatever the damage.
        std::optional<QString> missing;
    };
    const auto queryAll = [&](const QByteArray &bytes) {
        const QByteArray exact(bytes.constData(), bytes.size());
        const VersionResource resource(exact);
        return Read{resource.fixedFileInfo(),
                    resource.queryValue(QStringLiteral("\\VarFileInfo\\Translation")),
                    resource.queryString(releaseDate),
                    resource.queryString(QStringLiteral("\\StringFileInfo\\040904E4\\Missing"))};
    };
    // Every strict prefix, from empty up to one byte short, must find nothing at all.
    for (qsizetype size = 0; size < good.size(); ++size) {
        const Read read = queryAll(good.left(size));
        EXPECT_EQ(read.fixed, std::nullopt) << "cut at " << size;
        EXPECT_EQ(read.translation, std::nullopt) << "cut at " << size;
        EXPECT_EQ(read.releaseDate, std::nullopt) << "cut at " << size;
        EXPECT_EQ(read.missing, std::nullopt) << "cut at " << size;
    }
    // Four values per byte. Changes before fixedEnd only have to be read within bounds, so their
    // results are not checked.
    for (qsizetype at = 0; at < good.size(); ++at) {
        for (const char value : {'\x00', '\x01', '\x7F', '\xFF'}) {
            QByteArray bytes = good;
            bytes[at] = value;
            const Read read = queryAll(bytes);
            if (at >= fixedEnd) {
                // ASSERT stops the whole test at the first change that loses the fixed block,
                // instead of reporting it once per remaining byte.
                ASSERT_TRUE(read.fixed.has_value()) << "change at " << at;
                EXPECT_EQ(read.fixed->fileVersion, goodFixed->fileVersion) << "change at " << at;
                EXPECT_EQ(read.fixed->productVersion, goodFixed->productVersion)
                    << "change at " << at;
            }
        }
    }
}

// Each source is refused with a non-empty error: not JSON, not an object, a three-part version, a
// part above 65535, a negative part, a missing productVersion, a three-digit language, a
// four-digit table key, and a non-string value.
TEST(VersionRecordSource, RejectsInvalidSources)
{
    const char *sources[] = {
        "not json",
        "[]",
        R"({"fileVersion": "1.0.0", "productVersion": "1.0.0.0"})",
        R"({"fileVersion": "1.0.0.65536", "productVersion": "1.0.0.0"})",
        R"({"fileVersion": "1.0.0.-1", "productVersion": "1.0.0.0"})",
        R"({"fileVersion": "1.0.0.0"})",
        R"({"fileVersion": "1.0.0.0", "productVersion": "1.0.0.0",
            "translations": [ { "language": "409", "codePage": "04E4" } ]})",
        R"({"fileVersion": "1.0.0.0", "productVersion": "1.0.0.0",
            "stringTables": { "0409": { "ProductName": "x" } }})",
        R"({"fileVersion": "1.0.0.0", "productVersion": "1.0.0.0",
            "stringTables": { "040904E4": { "ProductName": 5 } }})",
    };
    for (const char *text : sources) {
        QString error;
        EXPECT_EQ(ParseVersionRecordSource(text, &error), std::nullopt) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(VersionRecordSource, RefusesARecordLargerThanItsLengthField)
{
    VersionRecordSource source;
    // A single 40000-character comment is enough to push the encoded record past what its length
    // field can hold.
    source.stringTables.append(
        {QStringLiteral("040904E4"), {{QStringLiteral("Comments"), QString(40000, u'x')}}});
    QString error;
    EXPECT_EQ(EncodeVersionRecord(source, &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
}

TEST(VersionRecordSource, ResourceScriptOfTheProgramsRecord)
{
    const std::optional<VersionRecordSource> source =
        ParseVersionRecordSource(programSource(), nullptr);
    ASSERT_TRUE(source.has_value());
    const QString rc = QString::fromUtf8(VersionRecordToResourceScript(*source));
    EXPECT_TRUE(rc.startsWith(QStringLiteral("#pragma code_page(65001)\n"))) << rc.toStdString();
    EXPECT_TRUE(rc.contains(QStringLiteral("FILEVERSION 2,0,0,1065\n"))) << rc.toStdString();
    EXPECT_TRUE(rc.contains(QStringLiteral("\"Copyright © 2013 Quorvane Foundation\"")));
    EXPECT_TRUE(rc.contains(QStringLiteral("PRODUCTVERSION 2,0,0,0\n")));
    EXPECT_TRUE(rc.contains(QStringLiteral("BLOCK \"040904E4\"")));
    EXPECT_TRUE(rc.contains(QStringLiteral("VALUE \"ProductName\", \"Kelvaro\"\n")));
    EXPECT_TRUE(rc.contains(QStringLiteral("VALUE \"Translation\", 0x0409, 1252\n")));
}

// Quotes inside a value are doubled, backslash sequences from the JSON stay written as backslash
// escapes, and non-ASCII text is written as raw UTF-8 bytes.
TEST(VersionRecordSource, ResourceScriptIsUtf8AndEscapesItsStrings)
{
    const QByteArray json = R"({
        "fileVersion": "1.2.3.4", "productVersion": "1.2.3.4",
        "translations": [ { "language": "0406", "codePage": "04E4" } ],
        "stringTables": { "040604E4": {
            "ProductName": "Kelvaro \"Æblegrød\" €",
            "Comments": "C:\\Programmer\\Kelvaro\nsecond line\ttab"
        } }
    })";
    const std::optional<VersionRecordSource> source = ParseVersionRecordSource(json, nullptr);
    ASSERT_TRUE(source.has_value());
    const QByteArray rc = VersionRecordToResourceScript(*source);
    EXPECT_TRUE(rc.startsWith("#pragma code_page(65001)\n")) << rc.toStdString();
    // The literal is split after each hex escape so that the escape does not absorb the letters
    // that follow, such as the "b" after \x86.
    EXPECT_TRUE(rc.contains("VALUE \"ProductName\", \"Kelvaro \"\"\xC3\x86"
                            "blegr\xC3\xB8"
                            "d\"\" "
                            "\xE2\x82\xAC\"\n"))
        << rc.toStdString();
    EXPECT_TRUE(rc.contains(R"(VALUE "Comments", "C:\\Programmer\\Kelvaro\nsecond line\ttab")"))
        << rc.toStdString();
    EXPECT_TRUE(rc.contains("VALUE \"Translation\", 0x0406, 1252\n"));
}

} // namespace
