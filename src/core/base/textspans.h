// SPDX-License-Identifier: MIT
// Cutting marked stretches out of a text, as the maker's notice pages are read.
#pragma once

#include <QString>

// Every stretch from a `before` marker to the end of the next `after` marker, markers included,
// joined by blank lines.
QString collectSpans(const QString &text, const QString &before, const QString &after);
// Each stretch from a `before` marker to the next `after` marker replaced by one blank.
QString removeSpans(const QString &text, const QString &before, const QString &after);
