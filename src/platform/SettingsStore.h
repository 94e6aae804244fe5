#pragma once

#include <QString>

#include <memory>

// What a settings store answers for one value name.
struct SettingsValue
{
    enum class Kind {
        Missing,   // no such value (or no section holding it)
        Text,      // a single text; `text` holds it
        WrongType, // present, but not a single text (a list, binary data, a number...)
    };
    Kind kind = Kind::Missing;
    QString text;

    static SettingsValue missing() { return {}; }
    static SettingsValue ofText(const QString &t) { return {Kind::Text, t}; }
    static SettingsValue wrongType() { return {Kind::WrongType, {}}; }
};

// The per-user store of the program's three settings: one section ("Relicor")
// below a parent location that belongs to the maker ("Quorvane").
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // Makes sure the parent location exists, creating it when missing.
    // False when it neither exists nor can be created.
    virtual bool createParent() = 0;

    // One value of the section; Missing when the section itself is missing
    // or cannot be read.
    virtual SettingsValue value(const QString &name) const = 0;

    // Stores a text value, creating the section when missing. True when the
    // value has reached the store.
    virtual bool setText(const QString &name, const QString &text) = 0;
};

// The store of the user who runs the program. On Linux an INI file at
// ${XDG_CONFIG_HOME:-~/.config}/Quorvane/Relicor.conf.
std::unique_ptr<SettingsStore> CreateUserSettingsStore();
