// SPDX-License-Identifier: MIT
// The fuel log of a listing, worked out on numbers: per row the distance since the previous record
// and the tank estimate by the full-to-full rule, then the statistics and the summary row. Only
// the rows of the listing count, in the order they were added; nothing here touches the database.
#pragma once

#include "core/base/fixeddecimal.h"
#include "core/log/records.h"

#include <QList>

#include <vector>

struct FuelLogRow {
    enum class Estimate : quint8 {
        NotComputable, // "不可计算"
        Provisional,   // litres over this row's own distance, shown cut to two decimals with "升/百公里"
        PerFill,       // a full fill after a full fill: two decimals and " 升/百公里"
        Stretch,       // shared by a run of partial fills and the full fill closing it: two decimals
    };

    bool distanceKnown = false; // false for the first row: "未知"
    DecimalSum distance;
    Estimate estimateKind = Estimate::NotComputable;
    double estimate = 0;
};

struct FuelStatistics {
    // Over the listed rows: distance from the first reading to the last, litres and money of every
    // row but the first (its fill belongs to a tank before the listing), days between the first and
    // last date.
    DecimalSum distance, litres, money;
    double totalDays = 0;
    // Averages cut to two decimals; 0 where their divisor is 0.
    double pricePerLitre = 0, distancePerDay = 0, litresPer100Km = 0, amountPerKm = 0;
};

// The summary row: sums over every listed row, the first included.
struct FuelSummary {
    DecimalSum distance, litres, money;
};

struct FuelLog {
    QList<FuelRecord> records;
    // One per shown data row: a listing without records still shows one empty row.
    std::vector<FuelLogRow> rows;
    FuelStatistics statistics;
    FuelSummary summary;
};

// Where a listing's first row stands in the vehicle's history. The vehicle's first record starts the
// first interval whatever its mark; a later record, cut out of its history by a range, starts one only
// when it is a full fill (the tank's level before a partial fill lies outside the listing).
enum class ListingStart { VehicleFirstRecord, LaterRecord };

FuelLog computeFuelLog(QList<FuelRecord> records, ListingStart start = ListingStart::VehicleFirstRecord);

// A span the full-to-full rule closed with a value: a full fill after a full fill (PerFill), or a
// run of partial fills with the full fill that ends it (Stretch). Its records are the fills whose
// litres it holds, rows firstRow … lastRow of the log; the date is that of the closing fill.
struct ClosedSpan {
    qsizetype firstRow = 0, lastRow = 0;
    QDate date;
    DecimalSum distance, litres;
    double estimate = 0; // litres per 100 km
};
std::vector<ClosedSpan> closedSpans(const FuelLog &log);

// A vehicle's consumption norm in litres per 100 km, and how far above it (in percent) a tank may
// go before it counts as above the norm.
struct ConsumptionNorm {
    double litresPer100Km = 0;
    double tolerancePercent = 10;

    double limit() const { return litresPer100Km * (1 + tolerancePercent / 100); }
    // Above the limit; exactly at it (within the rounding of the division) is not.
    bool isExceededBy(double estimate) const;

    friend bool operator==(const ConsumptionNorm &, const ConsumptionNorm &) = default;
};

// Whether the row's estimate is a closed span's (PerFill or Stretch) above the norm.
bool isAboveNorm(const FuelLogRow &row, const ConsumptionNorm &norm);
// The tanks above the norm in the log: a Stretch counts once, however many rows it spans.
int tanksAboveNorm(const FuelLog &log, const ConsumptionNorm &norm);

// A distance as the listing reads it back from its shown text: exact within 15 significant
// digits; beyond that the text is the rounded general form, and one it cannot read counts as 0.
DecimalSum distanceAsShown(DecimalSum distance);
