// SPDX-License-Identifier: MIT
// What an action of the log came to: its value, or a refusal with the message the user sees.
#pragma once

#include <QString>

#include <optional>
#include <utility>

struct Refusal {
    enum class Why {
        Rule,             // a check of the log said no
        Gone,             // another workstation deleted what the action works on
        ChangedMeanwhile, // another workstation changed it first
        NotPermitted,     // the one acting lacks the right for it
    };
    Why why = Why::Rule;
    QString message;       // may be empty: nothing to say (an edit of something no longer there)
    const char *field = nullptr; // the stored column at fault, for the window to put the cursor there
};

template <class T = void>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Refusal refusal) : m_refusal(std::move(refusal)) {}
    static Result refuse(QString message, const char *field = nullptr)
    {
        return Refusal{Refusal::Why::Rule, std::move(message), field};
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const Refusal &refusal() const { return m_refusal; }
    const QString &message() const { return m_refusal.message; }
    Refusal::Why why() const { return m_refusal.why; }

private:
    std::optional<T> m_value;
    Refusal m_refusal;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Refusal refusal) : m_ok(false), m_refusal(std::move(refusal)) {}
    static Result refuse(QString message, const char *field = nullptr)
    {
        return Refusal{Refusal::Why::Rule, std::move(message), field};
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const Refusal &refusal() const { return m_refusal; }
    const QString &message() const { return m_refusal.message; }
    Refusal::Why why() const { return m_refusal.why; }

private:
    bool m_ok = true;
    Refusal m_refusal;
};
