// SPDX-License-Identifier: MIT
// The twelve-month chart: litres bought in each of the last twelve calendar months, and the chart
// that shows them.
#pragma once

#include "core/fixeddecimal.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QWidget>

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QValueAxis;
class Database;

struct MonthlyLitres {
    QStringList labels;       // "2011.4" … "2012.3", oldest first
    QList<DecimalSum> litres; // one per label
};

// The twelve months up to and including the month of `today`; a record counts in the month of its
// day, the last day of a month included.
MonthlyLitres monthlyLitres(Database &database, const QString &plate, QDate today);

// A bar chart of litres by month, one bar series. Shows what it is given and computes nothing.
class MonthlyChart : public QWidget {
    Q_OBJECT
public:
    explicit MonthlyChart(QWidget *parent = nullptr);

    void clear();
    void showMonths(const MonthlyLitres &months);

    int barCount() const;
    QStringList labels() const;
    QList<double> values() const;

private:
    QChart *m_chart;
    QBarSeries *m_series;
    QChartView *m_view;
    QBarSet *m_bars;
    QBarCategoryAxis *m_monthAxis;
    QValueAxis *m_litresAxis;
};
