// SPDX-License-Identifier: MIT
#include "core/monthlylitres.h"

#include "core/fuellogstore.h"

#include <QHash>

MonthlyLitres monthlyLitres(Database &database, const QString &plate, QDate today)
{
    // Example: today 2012-03-15 gives first 2012-03-01, start 2011-04-01 and last 2012-03-31,
    // which is twelve whole months.
    const QDate first(today.year(), today.month(), 1);
    const QDate start = first.addMonths(-11);
    const QDate last = first.addMonths(1).addDays(-1);

    QHash<QString, DecimalSum> byMonth;
    for (const MonthLitres &month : FuelLogStore(database).litresByMonth(plate, start, last))
        byMonth.insert(month.month, month.litres);

    MonthlyLitres months;
    for (int i = 0; i < 12; ++i) {
        const QDate month = start.addMonths(i);
        months.labels << QStringLiteral("%1.%2").arg(month.year()).arg(month.month());
        // A month without records has no entry in byMonth, so value() gives a default DecimalSum
        // for it.
        months.litres << byMonth.value(month.toString(QStringLiteral("yyyy-MM")));
    }
    return months;
}
