#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <optional>

// The one source of a program's version record (resources/version-record.json),
// from which the build makes the bytes for the ELF section and, on Windows, the
// VERSIONINFO statement of a resource script:
//
//   {
//     "fileVersion": "2.0.0.1065",        four numbers 0..65535
//     "productVersion": "2.0.0.0",
//     "translations": [ { "language": "0409", "codePage": "04E4" } ],
//     "stringTables": { "040904E4": { "ProductName": "Kelvaro", ... } }
//   }
//
// "translations" may be left out: the record then has no translation array.
// String-table keys are language and code page as eight hexadecimal digits.
struct VersionRecordSource
{
    using Strings = QList<QPair<QString, QString>>;

    std::array<quint16, 4> fileVersion{};
    std::array<quint16, 4> productVersion{};
    std::optional<QList<QPair<quint16, quint16>>> translations; // language, code page
    QList<QPair<QString, Strings>> stringTables;                // "040904E4", name/value
};

// nullopt with a message in *error when the text is not a valid source.
std::optional<VersionRecordSource> ParseVersionRecordSource(const QByteArray &json, QString *error);

// The record in the layout VersionResource reads (VS_VERSIONINFO); nullopt with a
// message in *error when a block outgrows its 16-bit length.
std::optional<QByteArray> EncodeVersionRecord(const VersionRecordSource &source, QString *error);

// The VERSIONINFO statement of a Windows resource script: UTF-8 text that says so first
// ("#pragma code_page(65001)"), strings escaped for the resource compiler.
QByteArray VersionRecordToResourceScript(const VersionRecordSource &source);
