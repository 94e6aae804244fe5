#pragma once

#include "version/VersionResourceReader.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// A version record in the binary layout of the Windows version resource
// (VS_VERSIONINFO): nested blocks, each a 16-bit total length, value length and
// type, a null-terminated UTF-16LE key, then the value and the children, each
// aligned to 4 bytes from the record's start. Little-endian throughout.
//
// Queries walk the record as VerQueryValue does: "\" is the root's value (the
// fixed-information block), "\VarFileInfo\Translation" the translation array,
// "\StringFileInfo\040904E4\ProductName" a string. Keys match without regard to
// letter case. Every length is checked against the enclosing block, so damaged
// records give nullopt and never read outside the bytes given.
class VersionResource
{
public:
    explicit VersionResource(QByteArray record);

    // The raw value bytes of the block at subBlock, or nullopt when there is none.
    std::optional<QByteArray> queryValue(const QString &subBlock) const;

    // A text value up to its terminating null, or nullopt when there is none.
    std::optional<QString> queryString(const QString &subBlock) const;

    // The fixed-information block, or nullopt when it is missing or malformed.
    std::optional<FixedFileInfo> fixedFileInfo() const;

private:
    QByteArray m_record;
};
