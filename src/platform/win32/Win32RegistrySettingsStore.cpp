#include "platform/win32/Win32RegistrySettingsStore.h"

#include <vector>

namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// A key opened with full access, closed when it goes out of scope.
class Key
{
public:
    Key() = default;
    ~Key()
    {
        if (m_key)
            ::RegCloseKey(m_key);
    }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;

    // Opens or creates path below root.
    bool create(HKEY root, const QString &path)
    {
        return ::RegCreateKeyExW(root, wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &m_key, nullptr) == ERROR_SUCCESS;
    }
    // Opens path below root; false when it is missing or cannot be opened.
    bool open(HKEY root, const QString &path)
    {
        return ::RegOpenKeyExW(root, wide(path), 0, KEY_ALL_ACCESS, &m_key) == ERROR_SUCCESS;
    }
    HKEY handle() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

} // namespace

Win32RegistrySettingsStore::Win32RegistrySettingsStore(HKEY root, const QString &parentPath,
                                                       const QString &section)
    : m_root(root)
    , m_parentPath(parentPath)
    , m_section(section)
{}

bool Win32RegistrySettingsStore::createParent()
{
    Key parent;
    return parent.create(m_root, m_parentPath);
}

SettingsValue Win32RegistrySettingsStore::value(const QString &name) const
{
    Key section;
    if (!section.open(m_root, sectionPath()))
        return SettingsValue::missing();

    // The value may change between asking for its size and reading it: read until it fits.
    std::vector<BYTE> data(256);
    DWORD type = REG_NONE;
    for (;;) {
        DWORD size = static_cast<DWORD>(data.size());
        const LSTATUS rc =
            ::RegQueryValueExW(section.handle(), wide(name), nullptr, &type, data.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            data.resize(size + 2);
            continue;
        }
        if (rc == ERROR_FILE_NOT_FOUND)
            return SettingsValue::missing();
        if (rc != ERROR_SUCCESS)
            return SettingsValue::missing();
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            return SettingsValue::wrongType();
        // Stored text need not end in a null, and an odd byte count leaves half a character.
        return SettingsValue::ofText(QString::fromUtf16(
            reinterpret_cast<const char16_t *>(data.data()), qsizetype(size / sizeof(char16_t))));
    }
}

bool Win32RegistrySettingsStore::setText(const QString &name, const QString &text)
{
    Key section;
    if (!section.create(m_root, sectionPath()))
        return false;
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
    return ::RegSetValueExW(section.handle(), wide(name), 0, REG_SZ,
                            reinterpret_cast<const BYTE *>(text.utf16()), bytes) == ERROR_SUCCESS;
}

std::unique_ptr<SettingsStore> CreateUserSettingsStore()
{
    return std::make_unique<Win32RegistrySettingsStore>(HKEY_CURRENT_USER, UserSettingsParentKey,
                                                        UserSettingsSectionKey);
}
