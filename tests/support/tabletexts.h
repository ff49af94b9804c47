// SPDX-License-Identifier: MIT
// A table's rows as texts, each "a|b|c…", the header left out: what a report's test compares.
#pragma once

#include "core/base/texttable.h"

#include <QStringList>

inline QStringList rowTexts(const TextTable &table)
{
    QStringList rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c)
            cells << table.text(c, r);
        rows << cells.join(u'|');
    }
    return rows;
}
