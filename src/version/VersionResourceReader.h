#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// The numbers of a version record's fixed-information block.
struct FixedFileInfo
{
    std::array<quint16, 4> fileVersion{};    // major, minor, release, build
    std::array<quint16, 4> productVersion{}; // the same for the product
};

// A program file's version resource, as the platform keeps it: the queries the program makes
// on it, no more. Backends are stateless.
class VersionResourceReader
{
public:
    virtual ~VersionResourceReader() = default;

    // The whole version resource of the file at fileName: the platform is asked for its size,
    // then for that many bytes. An empty fileName is the running program's own file. nullopt
    // when the file is missing, cannot be read, or has no resource (its size is 0).
    virtual std::optional<QByteArray> read(const QString &fileName) const = 0;

    // The queries on a resource read() gave. Each is nullopt when the resource has no such
    // block, or a damaged one.

    // The fixed-information block (the root block "\").
    virtual std::optional<FixedFileInfo> fixedFileInfo(const QByteArray &resource) const = 0;

    // The value of "\VarFileInfo\Translation": 4-byte entries, each a 16-bit language and a
    // 16-bit code page, little-endian.
    virtual std::optional<QByteArray> translations(const QByteArray &resource) const = 0;

    // A text value up to its terminating null, e.g. "\StringFileInfo\040904E4\ProductName";
    // names match without regard to letter case.
    virtual std::optional<QString> stringValue(const QByteArray &resource,
                                               const QString &subBlock) const = 0;
};

// The backend of the platform this build runs on.
std::unique_ptr<VersionResourceReader> CreatePlatformVersionResourceReader();

// The reader the program uses: the platform's, unless a test put another in place.
const VersionResourceReader &CurrentVersionResourceReader();

// Puts another reader in place (for tests); nullptr returns to the platform's. Returns the one
// it replaces (nullptr for the platform's). Not owned; see ScopedVersionResourceReader.
const VersionResourceReader *SetVersionResourceReader(const VersionResourceReader *reader);

// Puts another reader in place for as long as it lives, then restores the previous one.
class ScopedVersionResourceReader
{
public:
    explicit ScopedVersionResourceReader(const VersionResourceReader &reader)
        : m_previous(SetVersionResourceReader(&reader))
    {}
    ~ScopedVersionResourceReader() { SetVersionResourceReader(m_previous); }

    ScopedVersionResourceReader(const ScopedVersionResourceReader &) = delete;
    ScopedVersionResourceReader &operator=(const ScopedVersionResourceReader &) = delete;

private:
    const VersionResourceReader *m_previous;
};
