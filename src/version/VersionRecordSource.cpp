/*
 * Turns the JSON source of a version record into a VersionRecordSource, and turns that into either
 * the binary record or a resource-script statement. ParseVersionRecordSource checks the JSON and
 * copies it over. EncodeVersionRecord builds the record from the inside out with BlockWriter:
 * strings go inside their tables inside StringFileInfo, and the translation array goes inside
 * VarFileInfo. Both sit under VS_VERSION_INFO, whose value is the fixed info.
 * VersionRecordToResourceScript writes the same contents as text, spelling the fixed flags, OS and
 * type as literals that match the constants below, so a change to one must be made in both.
 */
#include "version/VersionRecordSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtEndian>

namespace {

constexpr quint32 FixedInfoSignature = 0xFEEF04BD;
constexpr quint32 FixedInfoStructVersion = 0x00010000;
constexpr quint32 FileFlagsMask = 0x3F;
constexpr quint32 FileOsWindows32 = 0x00040004;
constexpr quint32 FileTypeApplication = 1;

std::optional<std::array<quint16, 4>> parseVersion(const QJsonValue &value)
{
    const QStringList parts = value.toString().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<quint16, 4> out{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint n = parts[i].toUInt(&ok);
        if (!ok || n > 0xFFFF)
            return std::nullopt;
        out[static_cast<std::size_t>(i)] = static_cast<quint16>(n);
    }
    return out;
}

// Accepts exactly four hex digits in either case; for example, "04e4" gives 0x04E4. A missing or
// non-text value reads as "" and fails.
std::optional<quint16> parseHex4(const QJsonValue &value)
{
    static const QRegularExpression hex4(QStringLiteral("^[0-9A-Fa-f]{4}$"));
    const QString text = value.toString();
    if (!hex4.match(text).hasMatch())
        return std::nullopt;
    return static_cast<quint16>(text.toUInt(nullptr, 16));
}

void appendU16(QByteArray &out, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    out.append(bytes, 2);
}

void appendU32(QByteArray &out, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

// Writes UTF-16 code units, little-endian, plus a zero unit; for example, "AB" becomes 41 00 42 00
// 00 00.
void appendText(QByteArray &out, const QString &text)
{
    for (const QChar c : text)
        appendU16(out, c.unicode());
    appendU16(out, 0);
}

// Adds zero bytes up to the next multiple of four; for example, a size of 6 becomes 8.
void pad4(QByteArray &out)
{
    while (out.size() % 4 != 0)
        out.append('\0');
}

// One block: header, key, value and children, each aligned to 4 bytes; its length
// leaves out the padding after its end. Blocks always start on a 4-byte boundary,
// so alignment within a block equals alignment within the record.
class BlockWriter
{
public:
    bool failed = false;

    // The six header bytes (total length, value length, type) are filled last, once the body's
    // size is known. For example, "VS_VERSION_INFO" takes 32 key bytes, so 6 + 32 is padded to 40
    // and the 52-byte fixed value ends at 92.
    QByteArray block(const QString &key, const QByteArray &value, quint16 valueLength, quint16 type,
                     const QList<QByteArray> &children = {})
    {
        QByteArray out(6, '\0');
        appendText(out, key);
        pad4(out);
        out.append(value);
        for (const QByteArray &child : children) {
            pad4(out);
            out.append(child);
        }
        // A body too long for the 16-bit length sets the sticky failed flag and comes back with a
        // zero header. The caller checks the flag once, after the whole tree is built.
        if (out.size() > 0xFFFF) {
            failed = true;
            return out;
        }
        qToLittleEndian(static_cast<quint16>(out.size()), out.data());
        qToLittleEndian(valueLength, out.data() + 2);
        qToLittleEndian(type, out.data() + 4);
        return out;
    }
};

// A string of a resource script: a quote doubled, a backslash and the line breaks as escapes.
QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    // For example, say "hi" becomes "say ""hi""" inside the outer quotes.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QStringLiteral("\"\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// For example, {2,0,0,1065} becomes "2,0,0,1065".
QString versionText(const std::array<quint16, 4> &v)
{
    QStringList parts;
    for (const quint16 n : v)
        parts.append(QString::number(n));
    return parts.join(QLatin1Char(','));
}

} // namespace

std::optional<VersionRecordSource> ParseVersionRecordSource(const QByteArray &json, QString *error)
{
    // error may be null; the result is then only nullopt.
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Both invalid JSON and valid JSON that is not an object, such as an array, end here.
    if (!document.isObject())
        return fail(QStringLiteral("not a JSON object: ") + parseError.errorString());
    const QJsonObject root = document.object();

    VersionRecordSource source;
    const auto fileVersion = parseVersion(root.value(QLatin1String("fileVersion")));
    const auto productVersion = parseVersion(root.value(QLatin1String("productVersion")));
    if (!fileVersion || !productVersion)
        return fail(QStringLiteral("fileVersion and productVersion must be four numbers 0..65535"));
    source.fileVersion = *fileVersion;
    source.productVersion = *productVersion;

    // A present but empty "translations" array gives an empty list, not nullopt, so the record
    // still gets a Translation value with no entries. A non-array value reads as empty too.
    if (root.contains(QLatin1String("translations"))) {
        QList<QPair<quint16, quint16>> translations;
        for (const QJsonValue entry : root.value(QLatin1String("translations")).toArray()) {
            const auto language = parseHex4(entry[QLatin1String("language")]);
            const auto codePage = parseHex4(entry[QLatin1String("codePage")]);
            if (!language || !codePage)
                return fail(QStringLiteral("a translation needs language and codePage as four "
                                           "hexadecimal digits"));
            translations.append({*language, *codePage});
        }
        source.translations = translations;
    }

    static const QRegularExpression tableKey(QStringLiteral("^[0-9A-Fa-f]{8}$"));
    // A missing "stringTables" reads as an empty object. QJsonObject iterates its keys in sorted
    // order, so tables and strings come out sorted, not in the order of the file.
    const QJsonObject tables = root.value(QLatin1String("stringTables")).toObject();
    for (auto table = tables.begin(); table != tables.end(); ++table) {
        if (!tableKey.match(table.key()).hasMatch() || !table.value().isObject())
            return fail(QStringLiteral("string table \"%1\": the key must be eight hexadecimal "
                                       "digits and the value an object")
                            .arg(table.key()));
        VersionRecordSource::Strings strings;
        const QJsonObject values = table.value().toObject();
        for (auto value = values.begin(); value != values.end(); ++value) {
            if (!value.value().isString())
                return fail(QStringLiteral("string \"%1\" must be text").arg(value.key()));
            strings.append({value.key(), value.value().toString()});
        }
        // Only the table key is uppercased, so "040904e4" becomes "040904E4"; string names stay as
        // written.
        source.stringTables.append({table.key().toUpper(), strings});
    }
    return source;
}

std::optional<QByteArray> EncodeVersionRecord(const VersionRecordSource &source, QString *error)
{
    BlockWriter writer;

    QByteArray fixed;
    appendU32(fixed, FixedInfoSignature);
    appendU32(fixed, FixedInfoStructVersion);
    const auto appendVersion = [&fixed](const std::array<quint16, 4> &v) {
        // Major and minor share one word, and build and revision share the next; for example,
        // 2.0.0.1065 gives 0x00020000 and 0x00000429.
        appendU32(fixed, quint32(v[0]) << 16 | v[1]);
        appendU32(fixed, quint32(v[2]) << 16 | v[3]);
    };
    appendVersion(source.fileVersion);
    appendVersion(source.productVersion);
    appendU32(fixed, FileFlagsMask);
    appendU32(fixed, 0); // flags
    appendU32(fixed, FileOsWindows32);
    appendU32(fixed, FileTypeApplication);
    appendU32(fixed, 0); // subtype
    appendU32(fixed, 0); // date, high
    appendU32(fixed, 0); // date, low

    QList<QByteArray> children;
    // StringFileInfo is left out when there are no tables, and VarFileInfo when translations is
    // nullopt.
    if (!source.stringTables.isEmpty()) {
        QList<QByteArray> tables;
        for (const auto &[key, strings] : source.stringTables) {
            QList<QByteArray> entries;
            for (const auto &[name, text] : strings) {
                QByteArray value;
                appendText(value, text);
                // The value length counts UTF-16 units including the terminator, so "Kelvaro"
                // gives 8, and the type is 1 (text).
                entries.append(writer.block(name, value, static_cast<quint16>(text.size() + 1), 1));
            }
            tables.append(writer.block(key, {}, 0, 1, entries));
        }
        children.append(writer.block(QStringLiteral("StringFileInfo"), {}, 0, 1, tables));
    }
    if (source.translations) {
        QByteArray array;
        for (const auto &[language, codePage] : *source.translations) {
            appendU16(array, language);
            appendU16(array, codePage);
        }
        // Here the value length is in bytes and the type is 0 (binary); for example, two
        // translation entries give 8.
        const QByteArray var = writer.block(QStringLiteral("Translation"), array,
                                            static_cast<quint16>(array.size()), 0);
        children.append(writer.block(QStringLiteral("VarFileInfo"), {}, 0, 1, {var}));
    }
    QByteArray record = writer.block(QStringLiteral("VS_VERSION_INFO"), fixed,
                                     static_cast<quint16>(fixed.size()), 0, children);
    if (writer.failed || source.stringTables.size() > 0xFFFF) {
        if (error)
            *error = QStringLiteral("the record is larger than a version record can be (64 KiB)");
        return std::nullopt;
    }
    // The padding after the top block lies outside its stated length, which the header already
    // holds.
    pad4(record);
    return record;
}

QByteArray VersionRecordToResourceScript(const VersionRecordSource &source)
{
    QString rc;
    // The script is UTF-8; the resource compiler takes the strings as such only when told.
    rc += QStringLiteral("#pragma code_page(65001)\n");
    rc += QStringLiteral("1 VERSIONINFO\n");
    rc += QStringLiteral("FILEVERSION ") + versionText(source.fileVersion) + QLatin1Char('\n');
    rc +=
        QStringLiteral("PRODUCTVERSION ") + versionText(source.productVersion) + QLatin1Char('\n');
    rc += QStringLiteral("FILEFLAGSMASK 0x3F\nFILEFLAGS 0x0\nFILEOS 0x40004\nFILETYPE 0x1\n"
                         "FILESUBTYPE 0x0\nBEGIN\n");
    if (!source.stringTables.isEmpty()) {
        rc += QStringLiteral("    BLOCK \"StringFileInfo\"\n    BEGIN\n");
        for (const auto &[key, strings] : source.stringTables) {
            rc += QStringLiteral("        BLOCK ") + quoted(key) +
                  QStringLiteral("\n        BEGIN\n");
            for (const auto &[name, text] : strings)
                rc += QStringLiteral("            VALUE ") + quoted(name) + QStringLiteral(", ") +
                      quoted(text) + QLatin1Char('\n');
            rc += QStringLiteral("        END\n");
        }
        rc += QStringLiteral("    END\n");
    }
    if (source.translations) {
        rc += QStringLiteral("    BLOCK \"VarFileInfo\"\n    BEGIN\n        VALUE \"Translation\"");
        for (const auto &[language, codePage] : *source.translations)
            rc += QStringLiteral(", 0x%1, %2").arg(language, 4, 16, QLatin1Char('0')).arg(codePage);
        rc += QStringLiteral("\n    END\n");
    }
    rc += QStringLiteral("END\n");
    return rc.toUtf8();
}
