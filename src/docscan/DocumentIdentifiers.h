#pragma once

#include "docscan/DocumentFile.h"

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <optional>

// The markers of a document protected for the publisher.
inline constexpr QByteArrayView FileOpenMarker = "/FOPN_foweb/";
inline constexpr QByteArrayView DocumentIdMarker = "/DUID(";
inline constexpr QByteArrayView ServiceIdMarker = "/SVID(QV";

// Longest identifier value read, in bytes. A crafted file with gigabytes behind a marker and no
// "/" must not exhaust memory: a longer value counts as an input/output failure.
inline constexpr qsizetype MaxIdentifierLength = 64 * 1024;

// The document ID behind "/DUID(", up to the next "/" with its last character removed; bytes from
// 0x80 up are read as Windows-1252. "" when the file lacks "/FOPN_foweb/" or "/DUID(", or its
// first "/DUID(" does not come after its first "/FOPN_foweb/". std::nullopt is an input/output
// failure: the file cannot be opened or read (missing, renamed, locked, not a regular file), it
// changed between the scans and the read of the value, or the value is longer than
// MaxIdentifierLength; the caller tells it apart from "no ID".
std::optional<QString> GetFOProjectID(const QString &filename);

// The service ID: "QV" followed by the value behind "/SVID(QV", read as GetFOProjectID reads the
// document ID; so a service ID that was found always begins with "QV". Same results otherwise.
std::optional<QString> GetFOServiceID(const QString &filename);

// True when s contains "_" anywhere.
bool IsCompositeString(const QString &s);

// Splits compstr at its first "_": serviceID gets what stands before it, GUID what follows (empty
// when nothing does). Without "_", serviceID gets all of compstr and GUID is empty. Returns true.
bool SplitCompositeServiceID(const QString &compstr, QString &serviceID, QString &GUID);

// True when the file carries both "/FOPN_foweb/" and "/SVID(QV", anywhere and in any order.
// False when it cannot be read, and as soon as *cancel becomes true (polled before every block).
bool ExistsQVInfoTag(const QString &filename, const std::atomic<bool> *cancel = nullptr);

// The three reads above over files opened by open and scanned in blocks of blockSize bytes, for
// tests with fake files.
std::optional<QString> ReadFOProjectID(const DocumentOpener &open, const QString &filename,
                                       qsizetype blockSize);
std::optional<QString> ReadFOServiceID(const DocumentOpener &open, const QString &filename,
                                       qsizetype blockSize);
bool HasQVInfoTag(const DocumentOpener &open, const QString &filename, qsizetype blockSize,
                  const std::atomic<bool> *cancel = nullptr);
