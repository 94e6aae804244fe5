// kelvaro-version-record: turns a version-record source into build inputs.
//
//   kelvaro-version-record cpp <source.json> <out.cpp>   the record as an ELF section
//   kelvaro-version-record rc  <source.json> <out.rc> [<icon.ico>]
//                                   a VERSIONINFO resource script, with the program's icon
#include "version/VersionRecord.h"
#include "version/VersionRecordSource.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "kelvaro-version-record: %s\n", qPrintable(message));
    return 1;
}

QByteArray sectionSource(const QByteArray &record, const QString &origin)
{
    QByteArray out;
    out += "// Generated from " + QFile::encodeName(origin) + " by kelvaro-version-record.\n";
    out += "// The program's version record, read back by version/VersionRecord.h.\n\n";
    out += "__attribute__((section(\"";
    out += VersionRecordSection;
    out += "\"), used, aligned(4))) static const unsigned char kelvaroVersionRecord[] = {";
    for (qsizetype i = 0; i < record.size(); ++i) {
        out += (i % 16 == 0) ? "\n    " : " ";
        out +=
            "0x" + QByteArray::number(static_cast<uchar>(record.at(i)), 16).rightJustified(2, '0');
        out += ',';
    }
    out += "\n};\n";
    return out;
}

// The resource statement of the program's icon; the path as a resource-compiler string.
QByteArray iconStatement(const QString &iconPath)
{
    QByteArray path = QFile::encodeName(iconPath);
    path.replace("\\", "\\\\").replace("\"", "\"\"");
    return "\n// The program's icon: the first icon group, which the shell shows.\n1 ICON \"" +
           path + "\"\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4 && !(argc == 5 && qstrcmp(argv[1], "rc") == 0))
        return fail(QStringLiteral(
            "usage: kelvaro-version-record cpp|rc <source.json> <output> [<icon.ico> with rc]"));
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
    if (mode == "cpp") {
        const std::optional<QByteArray> record = EncodeVersionRecord(*source, &error);
        if (!record)
            return fail(sourcePath + QStringLiteral(": ") + error);
        output = sectionSource(*record, sourcePath);
    } else if (mode == "rc") {
        output = VersionRecordToResourceScript(*source);
        if (argc == 5)
            output += iconStatement(QFile::decodeName(argv[4]));
    } else {
        return fail(QStringLiteral("unknown output kind %1").arg(QString::fromLocal8Bit(mode)));
    }

    QSaveFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(output) != output.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(outputPath));
    return 0;
}
