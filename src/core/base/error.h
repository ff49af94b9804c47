// SPDX-License-Identifier: MIT
// The one error the program raises: its text is what the user is shown (for a database failure,
// the engine's own words inside a sentence of ours).
#pragma once

#include <QString>

#include <stdexcept>

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
