#pragma once

#include "platform/SettingsStore.h"

// The settings as an INI file; the values live in its [Relicor] section.
class IniSettingsStore : public SettingsStore
{
public:
    explicit IniSettingsStore(const QString &filePath);

    QString filePath() const { return m_filePath; }

    bool createParent() override;
    SettingsValue value(const QString &name) const override;
    bool setText(const QString &name, const QString &text) override;

private:
    QString m_filePath;
};

// ${XDG_CONFIG_HOME:-~/.config}/Quorvane/Relicor.conf, read from the
// environment at each call. A relative XDG_CONFIG_HOME is ignored, as the XDG
// rules say.
QString UserSettingsFilePath();
