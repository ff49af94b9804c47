// SPDX-License-Identifier: MIT
#include "core/log/monthlylitres.h"

#include <QHash>

TwelveMonths twelveMonthsTo(QDate today)
{
    const QDate first(today.year(), today.month(), 1);
    // The span is the first of the month eleven months back through the last day of today's month,
    // because the first day is moved one month on and then one day back; for a day in March this
    // runs from the first of the previous April to the last of March.
    return {first.addMonths(-11), first.addMonths(1).addDays(-1)};
}

MonthlyLitres monthlyLitres(const QList<MonthLitres> &sums, QDate today)
{
    const QDate start = twelveMonthsTo(today).first;
    QHash<QString, DecimalSum> byMonth;
    for (const MonthLitres &month : sums)
        byMonth.insert(month.month, month.litres);

    MonthlyLitres months;
    for (int i = 0; i < 12; ++i) {
        const QDate month = start.addMonths(i);
        months.labels << QStringLiteral("%1.%2").arg(month.year()).arg(month.month());
        // The key is "yyyy-MM", zero-padded, while the label has no padding; a month with no entry
        // gets a default-constructed DecimalSum.
        months.litres << byMonth.value(month.toString(QStringLiteral("yyyy-MM")));
    }
    return months;
}
