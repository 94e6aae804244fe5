#pragma once

#include "platform/SettingsStore.h"

#include <QHash>
#include <QStringList>

// Settings in memory: values by name, a switch for a parent that cannot be
// created, and a record of what was created and written.
class FakeSettingsStore : public SettingsStore
{
public:
    QHash<QString, SettingsValue> values;
    bool parentCreatable = true;
    bool writable = true;
    bool parentCreated = false;
    mutable QStringList valueNamesRead;
    QStringList valueNamesWritten;

    void setTextValue(const QString &name, const QString &text)
    {
        values.insert(name, SettingsValue::ofText(text));
    }
    void setWrongType(const QString &name) { values.insert(name, SettingsValue::wrongType()); }

    bool createParent() override
    {
        if (parentCreatable)
            parentCreated = true;
        return parentCreatable;
    }
    SettingsValue value(const QString &name) const override
    {
        valueNamesRead.append(name);
        return values.value(name, SettingsValue::missing());
    }
    bool setText(const QString &name, const QString &text) override
    {
        if (!writable)
            return false;
        valueNamesWritten.append(name);
        setTextValue(name, text);
        return true;
    }
};
