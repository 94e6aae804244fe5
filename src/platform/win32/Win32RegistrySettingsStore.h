#pragma once

#include "platform/SettingsStore.h"

#include <windows.h>

// The settings in the registry: string values in the section key below a parent key,
// both under one root (HKEY_CURRENT_USER for the user's store).
//
// The parent key is opened with full access and created when missing. Each read opens the
// section key on its own, with full access and without creating it; REG_SZ and REG_EXPAND_SZ
// (left unexpanded) are text, every other type is the wrong type. A write creates the section
// key when missing and stores the value as REG_SZ.
class Win32RegistrySettingsStore : public SettingsStore
{
public:
    // parentPath ends in a backslash ("SOFTWARE\Quorvane\"); section is the key below it.
    Win32RegistrySettingsStore(HKEY root, const QString &parentPath, const QString &section);

    bool createParent() override;
    SettingsValue value(const QString &name) const override;
    bool setText(const QString &name, const QString &text) override;

    QString parentPath() const { return m_parentPath; }
    QString sectionPath() const { return m_parentPath + m_section; }

private:
    HKEY m_root;
    QString m_parentPath;
    QString m_section;
};

// "SOFTWARE\Quorvane\" and "Relicor", the user's store.
inline const QString UserSettingsParentKey = QStringLiteral("SOFTWARE\\Quorvane\\");
inline const QString UserSettingsSectionKey = QStringLiteral("Relicor");
