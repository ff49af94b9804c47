// SPDX-License-Identifier: MIT
// Litres bought in each of the last twelve calendar months of a vehicle, for the monthly chart and
// the command line.
#pragma once

#include "core/base/fixeddecimal.h"

#include <QDate>
#include <QList>
#include <QStringList>

// One month's litres as the log sums them: "yyyy-MM" and the sum.
struct MonthLitres {
    QString month;
    DecimalSum litres;
};

struct MonthlyLitres {
    QStringList labels;       // "2011.4" … "2012.3", oldest first
    QList<DecimalSum> litres; // one per label
};

// The twelve months up to and including the month of `today`; a record counts in the month of its
// day, the last day of a month included.
// The chart's twelve months: the month of `today` and the eleven before it.
struct TwelveMonths {
    QDate first, last;
};
TwelveMonths twelveMonthsTo(QDate today);

// The sums of the months that have records, laid out over the twelve months up to `today`.
MonthlyLitres monthlyLitres(const QList<MonthLitres> &byMonth, QDate today);
