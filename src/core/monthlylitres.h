// SPDX-License-Identifier: MIT
// Litres bought in each of the last twelve calendar months of a vehicle, for the monthly chart and
// the command line.
#pragma once

#include "core/fixeddecimal.h"

#include <QDate>
#include <QList>
#include <QStringList>

class Database;

struct MonthlyLitres {
    QStringList labels;       // "2011.4" … "2012.3", oldest first
    QList<DecimalSum> litres; // one per label
};

// The twelve months up to and including the month of `today`; a record counts in the month of its
// day, the last day of a month included.
MonthlyLitres monthlyLitres(Database &database, const QString &plate, QDate today);
