// SPDX-License-Identifier: MIT
// The twelve-month chart: a bar for the litres of each of the last twelve calendar months.
#pragma once

#include "core/log/monthlylitres.h"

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
    double m_top = 0; // the highest bar the scale was set for
};
