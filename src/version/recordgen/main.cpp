// kelvaro-version-record: turns a version-record source into build inputs.
//
//   kelvaro-version-record cpp <source.json> <out.cpp>   the record as an ELF section
//   kelvaro-version-record rc  <source.json> <out.rc> [<icon.ico>] [<program.manifest>]
//                                   a VERSIONINFO resource script, with the program's icon and
//                                   its application manifest
#include "version/VersionRecord.h"
#include "version/VersionRecordSource.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

// Writes the message to stderr after the tool's name and returns 1, which main returns as its exit
// status.
int fail(const QString &message)
{
    std::fprintf(stderr, "kelvaro-version-record: %s\n", qPrintable(message));
    return 1;
}

// Builds C++ source that defines the record as a byte array in the VersionRecordSection section;
// used keeps the unreferenced array from being dropped, and aligned(4) starts it on a 4-byte
// boundary.
QByteArray sectionSource(const QByteArray &record, const QString &origin)
{
    QByteArray out;
    out += "// Generated from " + QFile::encodeName(origin) + " by kelvaro-version-record.\n";
    out += "// The program's version record, read back by version/VersionRecord.h.\n\n";
    out += "__attribute__((section(\"";
    out += VersionRecordSection;
    out += "\"), used, aligned(4))) static const unsigned char kelvaroVersionRecord[] = {";
    // Sixteen bytes per line, each as two hex digits with a trailing comma: the byte 5 becomes
    // "0x05,".
    for (qsizetype i = 0; i < record.size(); ++i) {
        out += (i % 16 == 0) ? "\n    " : " ";
        out +=
            "0x" + QByteArray::number(static_cast<uchar>(record.at(i)), 16).rightJustified(2, '0');
        out += ',';
    }
    out += "\n};\n";
    return out;
}

// A path as a resource-compiler string.
QByteArray resourcePath(const QString &path)
{
    QByteArray bytes = QFile::encodeName(path);
    // Backslashes are doubled and double quotes are doubled: C:\a"b becomes "C:\\a""b".
    bytes.replace("\\", "\\\\").replace("\"", "\"\"");
    return '"' + bytes + '"';
}

// The resource statement of a file the script names: the program's icon (.ico) or its
// application manifest (.manifest); empty for any other kind.
QByteArray fileStatement(const QString &path)
{
    if (path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive))
        return "\n// The program's icon: the first icon group, which the shell shows.\n1 ICON " +
               resourcePath(path) + '\n';
    if (path.endsWith(QLatin1String(".manifest"), Qt::CaseInsensitive))
        // RT_MANIFEST (24), CREATEPROCESS_MANIFEST_RESOURCE_ID (1): what the loader reads.
        return "\n// The program's application manifest, read when the process starts.\n1 24 " +
               resourcePath(path) + '\n';
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    // Both modes take exactly 4 arguments; only rc takes a fifth and sixth, so cpp with an icon
    // gets the usage message.
    if (argc < 4 || (argc > 4 && qstrcmp(argv[1], "rc") != 0) || argc > 6)
        return fail(QStringLiteral("usage: kelvaro-version-record cpp|rc <source.json> <output> "
                                   "[<icon.ico>] [<program.manifest>] (the last two with rc)"));
    const QByteArray mode = argv[1];
    const QString sourcePath = QFile::decodeName(argv[2]);
    const QString outputPath = QFile::decodeName(argv[3]);

    QFile input(sourcePath);
    if (!input.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(sourcePath));
    QString error;
    const std::optional<VersionRecordSource> source =
        ParseVersionRecordSource(input.readAll(), &error);
    if (!source)
        return fail(sourcePath + QStringLiteral(": ") + error);

    QByteArray output;
    // Encoding can fail for a source that parsed; error then says why.
    if (mode == "cpp") {
        const std::optional<QByteArray> record = EncodeVersionRecord(*source, &error);
        if (!record)
            return fail(sourcePath + QStringLiteral(": ") + error);
        output = sectionSource(*record, sourcePath);
    } else if (mode == "rc") {
        output = VersionRecordToResourceScript(*source);
        // Each extra argument must be an icon or a manifest; any other kind stops the tool before
        // anything is written.
        for (int i = 4; i < argc; ++i) {
            const QString path = QFile::decodeName(argv[i]);
            const QByteArray statement = fileStatement(path);
            if (statement.isEmpty())
                return fail(QStringLiteral("%1 is neither an icon (.ico) nor a manifest "
                                           "(.manifest)")
                                .arg(path));
            output += statement;
        }
    } else {
        return fail(QStringLiteral("unknown output kind %1").arg(QString::fromLocal8Bit(mode)));
    }

    // QSaveFile writes to a temporary file and replaces the output only on commit, so a failed or
    // short write leaves an existing output untouched.
    QSaveFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(output) != output.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(outputPath));
    return 0;
}
