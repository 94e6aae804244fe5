#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

// The descriptive texts of a program's version record. Made for one reading: create,
// call GetVersionInfo, copy what is needed. Every field starts empty; a missing
// record, or a name missing from the chosen string table, leaves it as it was.
class TVersionInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString CompanyName READ CompanyName)
    Q_PROPERTY(QString FileDescription READ FileDescription)
    Q_PROPERTY(QString FileVersion READ FileVersion)
    Q_PROPERTY(QString InternalName READ InternalName)
    Q_PROPERTY(QString LegalCopyright READ LegalCopyright)
    Q_PROPERTY(QString LegalTradeMarks READ LegalTradeMarks)
    Q_PROPERTY(QString OriginalFilename READ OriginalFilename)
    Q_PROPERTY(QString ProductName READ ProductName)
    Q_PROPERTY(QString ProductVersion READ ProductVersion)
    Q_PROPERTY(QString Comments READ Comments)
    Q_PROPERTY(QString ReleaseDate READ ReleaseDate)
    Q_PROPERTY(QString HomePage READ HomePage)
    Q_PROPERTY(QString SupportAddress READ SupportAddress)
    Q_PROPERTY(QString LicenseInformation READ LicenseInformation)

public:
    using QObject::QObject;

    // Reads the running program's own record.
    void GetVersionInfo();
    // Reads the record of the program file at FileName (tests, other programs).
    void GetVersionInfo(const QString &FileName);

    // The string-table prefix chosen from the value of "\VarFileInfo\Translation":
    // the first entry for language 0409, else the last entry; 0409/0000 without the
    // value; 0000/0000 when it holds no whole entry. E.g. "\StringFileInfo\040904E4\".
    static QString StringTablePrefix(const std::optional<QByteArray> &translation);

    QString CompanyName() const { return FCompanyName; }
    QString FileDescription() const { return FFileDescription; }
    QString FileVersion() const { return FFileVersion; }
    QString InternalName() const { return FInternalName; }
    QString LegalCopyright() const { return FLegalCopyright; }
    QString LegalTradeMarks() const { return FLegalTradeMarks; }
    QString OriginalFilename() const { return FOriginalFilename; }
    QString ProductName() const { return FProductName; }
    QString ProductVersion() const { return FProductVersion; }
    QString Comments() const { return FComments; }
    QString ReleaseDate() const { return FReleaseDate; }
    QString HomePage() const { return FHomePage; }
    QString SupportAddress() const { return FSupportAddress; }
    QString LicenseInformation() const { return FLicenseInformation; }

private:
    void ReadRecord(const QString &fileName);

    QString FCompanyName;
    QString FFileDescription;
    QString FFileVersion;
    QString FInternalName;
    QString FLegalCopyright;
    QString FLegalTradeMarks;
    QString FOriginalFilename;
    QString FProductName;
    QString FProductVersion;
    QString FComments;
    QString FReleaseDate;
    QString FHomePage;
    QString FSupportAddress;
    QString FLicenseInformation;
};
