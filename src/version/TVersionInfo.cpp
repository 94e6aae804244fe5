/*
 * Fills the descriptive text fields from a version record obtained through the current
 * VersionResourceReader. ReadRecord fetches the raw record and picks a string-table prefix from
 * the record's translation array with StringTablePrefix. It then looks up each of fourteen names
 * under that prefix, and only the names found overwrite their field.
 */
#include "version/TVersionInfo.h"

#include "version/VersionResourceReader.h"

#include <QtEndian>

#include <utility>

void TVersionInfo::GetVersionInfo()
{
    ReadRecord(QString());
}

QString TVersionInfo::StringTablePrefix(const std::optional<QByteArray> &translation)
{
    quint16 language = 0x0409;
    quint16 codePage = 0x0000;
    if (translation) {
        // Each entry is four bytes, the language and then the code page, both little-endian; a
        // trailing part-entry is ignored.
        const qsizetype entries = translation->size() / 4;
        const auto *p = reinterpret_cast<const uchar *>(translation->constData());
        // This is reset so that a value holding no whole entry gives 0000/0000. Otherwise the loop
        // stops on the first 0409 entry or leaves the last one; for example, the bytes 07 04 B0 04
        // 09 04 E4 04 stop on the second entry, giving 0409 and 04E4.
        language = 0;
        for (qsizetype i = 0; i < entries; ++i) {
            language = qFromLittleEndian<quint16>(p + 4 * i);
            codePage = qFromLittleEndian<quint16>(p + 4 * i + 2);
            if (language == 0x0409)
                break;
        }
    }
    const auto hex4 = [](quint16 v) {
        // The value is written as four uppercase hex digits with leading zeros; for example, 0x4e4
        // gives "04E4".
        return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
    };
    return QStringLiteral("\\StringFileInfo\\") + hex4(language) + hex4(codePage) +
           QLatin1Char('\\');
}

void TVersionInfo::GetVersionInfo(const QString &FileName)
{
    // An empty name names no file here; the running program is GetVersionInfo().
    if (!FileName.isEmpty())
        ReadRecord(FileName);
}

void TVersionInfo::ReadRecord(const QString &fileName)
{
    const VersionResourceReader &reader = CurrentVersionResourceReader();
    const std::optional<QByteArray> resource = reader.read(fileName);
    // When there is no record, every field keeps its value.
    if (!resource)
        return;
    const QString prefix = StringTablePrefix(reader.translations(*resource));

    const std::pair<QString *, const char *> names[] = {
        {&FCompanyName, "CompanyName"},           {&FFileDescription, "FileDescription"},
        {&FFileVersion, "FileVersion"},           {&FInternalName, "InternalName"},
        {&FLegalCopyright, "LegalCopyright"},     {&FLegalTradeMarks, "LegalTradeMarks"},
        {&FOriginalFilename, "OriginalFileName"}, {&FProductName, "ProductName"},
        {&FProductVersion, "ProductVersion"},     {&FComments, "Comments"},
        {&FReleaseDate, "ReleaseDate"},           {&FHomePage, "HomePage"},
        {&FSupportAddress, "SupportAddress"},     {&FLicenseInformation, "LicenseInformation"},
    };
    // A name missing from the chosen table leaves its field as it was; a value that is found
    // replaces the field, even an empty one.
    for (const auto &[field, name] : names) {
        if (std::optional<QString> value =
                reader.stringValue(*resource, prefix + QLatin1String(name)))
            *field = std::move(*value);
    }
}
