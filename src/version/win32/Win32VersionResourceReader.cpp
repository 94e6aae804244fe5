/*
 * Serves the platform reader on Windows through the system's version API. read fetches the whole
 * resource of a path, the module's own path when none is given. Each query passes those bytes back
 * to VerQueryValueW through query, then copies the result into Qt types.
 */
#include "version/win32/Win32VersionResourceReader.h"

#include "version/win32/Win32ModuleFileName.h"

#include <windows.h>

namespace {

// QString stores null-terminated UTF-16, the same units as wchar_t on Windows.
const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// The value of subBlock in resource and its length as VerQueryValueW counts it (bytes for
// binary values, characters for text), or nullptr.
const void *query(const QByteArray &resource, const QString &subBlock, UINT *length)
{
    // An empty resource gives nullptr without calling the API.
    if (resource.isEmpty())
        return nullptr;
    void *value = nullptr;
    *length = 0;
    // A failed query and one that succeeds with no value are both treated as no value.
    if (!::VerQueryValueW(resource.constData(), wide(subBlock), &value, length) || !value)
        return nullptr;
    return value;
}

} // namespace

std::optional<QByteArray> Win32VersionResourceReader::read(const QString &fileName) const
{
    QString path = fileName;
    if (path.isEmpty()) {
        path = OwnModuleFileName();
        if (path.isEmpty())
            return std::nullopt;
    }
    // The handle argument is not used.
    DWORD unused = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(wide(path), &unused);
    if (size == 0)
        return std::nullopt;
    // The buffer is exactly as large as the size the system reported.
    QByteArray resource(static_cast<qsizetype>(size), '\0');
    if (!::GetFileVersionInfoW(wide(path), 0, size, resource.data()))
        return std::nullopt;
    return resource;
}

std::optional<FixedFileInfo>
Win32VersionResourceReader::fixedFileInfo(const QByteArray &resource) const
{
    UINT length = 0;
    const auto *fixed =
        static_cast<const VS_FIXEDFILEINFO *>(query(resource, QStringLiteral("\\"), &length));
    // A value shorter than the structure, or one without the signature, is treated as malformed.
    if (!fixed || length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD)
        return std::nullopt;
    // The high word gives the first two numbers and the low word the last two: 0x00010002 and
    // 0x00030004 give {1, 2, 3, 4}.
    const auto numbers = [](DWORD most, DWORD least) {
        return std::array<quint16, 4>{quint16(most >> 16), quint16(most & 0xFFFF),
                                      quint16(least >> 16), quint16(least & 0xFFFF)};
    };
    FixedFileInfo info;
    info.fileVersion = numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    info.productVersion = numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    return info;
}

std::optional<QByteArray> Win32VersionResourceReader::translations(const QByteArray &resource) const
{
    UINT length = 0;
    const void *value = query(resource, QStringLiteral("\\VarFileInfo\\Translation"), &length);
    if (!value)
        return std::nullopt;
    // For a binary value the length is in bytes, so it is copied as it is.
    return QByteArray(static_cast<const char *>(value), static_cast<qsizetype>(length));
}

std::optional<QString> Win32VersionResourceReader::stringValue(const QByteArray &resource,
                                                               const QString &subBlock) const
{
    UINT length = 0;
    const auto *value = static_cast<const wchar_t *>(query(resource, subBlock, &length));
    if (!value)
        return std::nullopt;
    // The length counts characters and may include the terminating null.
    QString text = QString::fromWCharArray(value, static_cast<qsizetype>(length));
    // Cuts at the first null: a length of 6 for "Hello" and its null gives 5 characters.
    const qsizetype end = text.indexOf(QChar(u'\0'));
    if (end >= 0)
        text.truncate(end);
    return text;
}

std::unique_ptr<VersionResourceReader> CreatePlatformVersionResourceReader()
{
    return std::make_unique<Win32VersionResourceReader>();
}
