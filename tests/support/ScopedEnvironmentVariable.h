#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// Sets one environment variable for the life of the object, or removes it when given no
// value, and puts back what was there before.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char *name, const char *value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(m_name))
            m_saved = qgetenv(m_name);
        if (value)
            qputenv(m_name, value);
        else
            qunsetenv(m_name);
    }
    ~ScopedEnvironmentVariable()
    {
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable &) = delete;
    ScopedEnvironmentVariable &operator=(const ScopedEnvironmentVariable &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_saved;
};
