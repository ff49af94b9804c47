// SPDX-License-Identifier: MIT
// An environment variable set (a null value: unset) for one case; the old value comes back after.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // An empty text unsets it too.
    ScopedEnv(const char *name, const QString &value) : ScopedEnv(name, value.isEmpty() ? QByteArray() : value.toUtf8())
    {}
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};
