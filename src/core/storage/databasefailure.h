// SPDX-License-Identifier: MIT
// The user's sentences for what a database engine refused; apart from the connection, so the
// table definitions can say them without it.
#pragma once

#include <QString>

// What the user is told when the database engine refuses: a Chinese sentence on what happened and
// what to do, then the engine's own words. `otherwise` is the sentence when no known cause fits.
QString databaseFailure(const QString &engineText, const QString &otherwise = {});

// What the user is told when the engine finds a damaged page (databaseFailure() says it for
// them): a Chinese sentence pointing to 数据恢复 and the newest backup, then the engine's words.
QString damagedDatabase(const QString &engineText);
